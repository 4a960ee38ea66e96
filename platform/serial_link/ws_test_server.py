#!/usr/bin/python3
# A WebSocket server on 127.0.0.1 for the serial far ends' tests, started and stopped by each
# test. What it does for a connection depends on the path asked. Writes "PORT n" once it listens;
# with a certificate and its key as arguments it speaks TLS.
import asyncio
import ssl
import sys

import websockets


async def session(ws):
    path = ws.path.split("?")[0]
    if path == "/text":
        await ws.send("Page texte \u00e9t\u00e9 \u20ac!")
    elif path == "/binary":
        await ws.send(b"Page\x80binaire\x13S")
    elif path == "/split":
        await ws.send(["Pa", "ge co", "up\u00e9e"])
    elif path == "/bytes":
        for b in b"un octet":
            await ws.send(bytes([b]))
    elif path == "/echo":
        # Each message comes back described, so the test sees its type and how it was framed.
        async for message in ws:
            kind = "texte" if isinstance(message, str) else "binaire"
            shown = message if isinstance(message, str) else message.decode("latin-1")
            await ws.send(kind + "[" + shown + "]")
    elif path == "/ping":
        try:
            await asyncio.wait_for(await ws.ping(b"eh"), 5)
            await ws.send("pong recu")
        except asyncio.TimeoutError:
            await ws.send("pas de pong")
    elif path == "/close":
        await ws.send("au revoir")
        await ws.close(code=4001, reason="fin")
        return
    elif path == "/bye":
        await ws.recv()
        await ws.send("au revoir")
        await ws.close(code=4001, reason="fin")
        return
    elif path == "/page":
        # A page that clears the screen, then an echo of what the user types.
        await ws.send("\x0cPAGE WEBSOCKET")
        async for message in ws:
            await ws.send("[" + message + "]")
    elif path == "/big":
        await ws.send(b"x" * (1024 * 1024 + 1))
    await ws.wait_closed()


async def main():
    context = None
    if len(sys.argv) == 3:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[1], sys.argv[2])
    async with websockets.serve(session, "127.0.0.1", 0, ssl=context, max_size=None,
                                ping_interval=None) as server:
        print("PORT", server.sockets[0].getsockname()[1], flush=True)
        await asyncio.Future()


try:
    asyncio.run(main())
except KeyboardInterrupt:
    pass
