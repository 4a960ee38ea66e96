#!/usr/bin/env python3
"""Writes the decoder benchmark's pages: news pages of running text with accents, directory
answer pages, and full-screen mosaics with colours, repetitions and double sizes, all made here
from invented texts; and the streams of the other modes (*.stream, the mode named before the
first '_'): an 80-column host session with listings that scroll the page, forms placed with CSI
sequences and attributes, running text in the national set. The demo_*.vtx pages beside them are
the first demonstration service's pages, kept as they were so that the measured figures stay
comparable. Run from this folder: python3 make_pages.py"""

import random
import unicodedata

FF, US, ESC, SO, SI, REP, SS2, CAN = b"\x0c", b"\x1f", b"\x1b", b"\x0e", b"\x0f", b"\x12", b"\x19", b"\x18"
ACCENTS = {"à": b"Aa", "è": b"Ae", "ù": b"Au", "é": b"Be", "â": b"Ca", "ê": b"Ce", "î": b"Ci",
           "ô": b"Co", "û": b"Cu", "ë": b"He", "ï": b"Hi", "ç": b"Kc", "°": b"0"}


def text(s):
    out = b""
    for ch in s:
        if ch in ACCENTS:
            out += SS2 + ACCENTS[ch]
        else:
            # Capitals go unaccented, as Minitel pages write them.
            out += unicodedata.normalize("NFD", ch)[0].encode("ascii")
    return out


def at(row, column):
    return US + bytes([0x40 + row, 0x40 + column])


def esc(b):
    return ESC + bytes([b])


def fg(c):
    return esc(0x40 + c)


def bg(c):
    return esc(0x50 + c)


def run(b, n):
    out = bytes([b])
    n -= 1
    while n > 0:
        more = min(n, 63)
        out += REP + bytes([0x40 + more])
        n -= more
    return out


WORDS = ("le conseil municipal a voté hier soir le budget de l'année prochaine après "
         "un débat animé sur la rénovation des écoles et la piscine du quartier où les "
         "travaux prévus depuis trois ans n'ont toujours pas commencé les élus de "
         "l'opposition ont dénoncé une hausse des impôts locaux jugée excessive tandis "
         "que le maire a rappelé que la dette a baissé de douze pour cent la météo "
         "annonce un temps très doux pour la saison avec des éclaircies l'après-midi "
         "et des températures voisines de quinze degrés sur la côte la fête du village "
         "aura lieu dimanche sur la place de l'église avec un marché et un bal "
         "le train de dix-huit heures est supprimé jusqu'à vendredi à cause de travaux "
         "sur la voie entre la gare centrale et le pont où une déviation est prévue").split()


def news_page(rng, number):
    p = FF + b"\x14"
    p += at(1, 1) + SO + fg(4) + run(0x7F, 40) + SI
    p += at(3, 2) + fg(3) + esc(0x4F) + text("INFOS RÉGION") + esc(0x4C)
    p += at(3, 30) + fg(6) + text("page %d/6" % number)
    p += at(4, 1) + fg(7) + run(ord("`"), 40)
    row, column, line = 5, 1, b""
    p += at(row, 1) + fg(7)
    words = WORDS[:]
    rng.shuffle(words)
    words = (words * 4)[: 150 + 10 * number]
    for i, w in enumerate(words):
        if column + len(w) > 40:
            row += 1
            column = 1
            if row > 21:
                break
            p += at(row, 1)
            if row % 5 == 0:
                p += fg(rng.choice([2, 6, 7]))
        p += text(w)
        column += len(w)
        if column <= 40:
            p += b" "
            column += 1
    p += at(23, 1) + bg(4) + b" " + fg(7) + text("Suite") + b" " + esc(0x5D) + b"SUITE" + esc(0x5C)
    p += b" " + text("Retour") + b" " + esc(0x5D) + b"RETOUR" + esc(0x5C) + CAN
    p += at(0, 1) + fg(7) + text("3615 INFOS") + b"\x0a"
    return p


NAMES = ["MARTIN", "BERNARD", "DUBOIS", "THOMAS", "ROBERT", "RICHARD", "PETIT", "DURAND",
         "LEROY", "MOREAU", "SIMON", "LAURENT", "LEFEBVRE", "MICHEL", "GARCIA", "ROUX"]
FIRST = ["Andr\u00e9", "H\u00e9l\u00e8ne", "Fran\u00e7ois", "C\u00e9cile", "J\u00e9r\u00f4me",
         "No\u00ebl", "Ren\u00e9e", "Ga\u00ebl", "Marc", "Sophie", "Lo\u00efc", "Val\u00e9rie"]
STREETS = ["rue de la Gare", "avenue des Tilleuls", "place du March\u00e9", "chemin des \u00c9coles",
           "boulevard Victor", "all\u00e9e des Ch\u00eanes", "quai de la Sa\u00f4ne", "impasse du Moulin"]
TOWNS = ["LYON", "VILLEURBANNE", "BRON", "VENISSIEUX", "CALUIRE", "OULLINS"]


def directory_page(rng, number):
    p = FF + b"\x14" + at(1, 1) + fg(6) + esc(0x4D) + text("ANNUAIRE") + esc(0x4C)
    p += at(1, 22) + fg(7) + text("r\u00e9ponse %d" % number)
    p += at(2, 1) + SO + fg(6) + run(0x23, 40) + SI
    row = 4
    for entry in range(5):
        name = rng.choice(NAMES)
        p += at(row, 1) + bg(4) + b" " + fg(3) + esc(0x5D) + text(name) + esc(0x5C) + b" " + fg(7)
        p += text(rng.choice(FIRST)) + CAN
        p += at(row + 1, 2) + fg(7) + text("%d %s" % (rng.randint(1, 120), rng.choice(STREETS)))
        p += at(row + 2, 2) + fg(2) + text("69%03d %s" % (rng.randint(0, 999), rng.choice(TOWNS)))
        p += at(row + 2, 26) + fg(7) + esc(0x48) + text("%02d %02d %02d %02d" % tuple(rng.randint(0, 99) for _ in range(4)))
        p += esc(0x49)
        row += 4
    p += at(24, 1) + fg(7) + text("Autre nom ? tapez-le puis ") + esc(0x5D) + b"ENVOI" + esc(0x5C)
    p += at(24, 34) + b"\x11"
    return p


def mosaic_page(rng, number):
    p = FF + b"\x14"
    for row in range(1, 25):
        p += at(row, 1) + SO
        column = 1
        while column <= 40:
            n = rng.choice([1, 1, 2, 3, 4, 6, 8, 13])
            n = min(n, 41 - column)
            if rng.random() < 0.5:
                p += fg(rng.randrange(8))
            if rng.random() < 0.4:
                p += bg(rng.randrange(8))
            if rng.random() < 0.1:
                p += esc(0x5A if rng.random() < 0.5 else 0x59)
            cell = rng.choice([0x20, 0x7F, 0x23, 0x70, 0x35, 0x6A, 0x3F, 0x2C, 0x60]) if rng.random() < 0.7 else rng.randrange(0x20, 0x80)
            p += run(cell, n) if n > 2 else bytes([cell]) * n
            column += n
        p += SI
    # A double-size title over the picture and a line of double-width text.
    p += at(10, 5) + fg(7) + bg(1) + b" " + esc(0x4F) + text("GRAND JEU %d" % number) + esc(0x4C)
    p += at(14, 3) + fg(3) + esc(0x4E) + text("Gagnez un s\u00e9jour") + esc(0x4C)
    p += at(22, 4) + esc(0x4D) + fg(6) + text("tapez 1 puis ENVOI") + esc(0x4C) + SI
    return p


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


rng = random.Random(3615)
for n in range(1, 7):
    write("news_%d.vtx" % n, news_page(rng, n))
for n in range(1, 7):
    write("annuaire_%d.vtx" % n, directory_page(rng, n))
for n in range(1, 7):
    write("mosaic_%d.vtx" % n, mosaic_page(rng, n))


# --- The streams of the other modes: ASCII with a few ISO 6429 sequences. ---

CSI = ESC + b"["
CRLF = b"\r\n"
# The French national set of ISO 646, after SO: the accented letters it has. The others go
# unaccented, as such hosts wrote them.
NATIONAL = {"\u00e0": b"@", "\u00e9": b"{", "\u00e8": b"}", "\u00f9": b"|", "\u00e7": b"\\",
            "\u00b0": b"[", "\u00a3": b"#", "\u00a7": b"]"}


def ascii_text(s):
    out = b""
    for ch in s:
        if ch in NATIONAL:
            out += SO + NATIONAL[ch] + SI
        else:
            out += unicodedata.normalize("NFD", ch)[0].encode("ascii")
    return out


def csi_at(row, column):
    return CSI + b"%d;%dH" % (row, column)


def sgr(*ps):
    return CSI + b";".join(b"%d" % p for p in ps) + b"m"


def paragraphs(rng, width, lines):
    words = WORDS[:]
    rng.shuffle(words)
    words = words * 8
    out, line, count = b"", "", 0
    for w in words:
        if len(line) + len(w) + 1 > width:
            out += ascii_text(line) + CRLF
            line, count = "", count + 1
            if count == lines:
                break
        line = (line + " " + w) if line else w
    return out


def session_stream(rng, number):
    p = CSI + b"2J" + CSI + b"H" + sgr(7) + b" SERVEUR TELEINFORMATIQUE " + sgr(27) + CRLF
    p += b"login: martin" + CRLF + b"Password:" + CRLF + ascii_text("Derni\u00e8re connexion : lundi") + CRLF
    p += b"$ ls -l" + CRLF
    for i in range(60 + 10 * number):
        size = rng.randint(100, 999999)
        p += b"-rw-r--r--  1 martin  users  %7d  12 janv. %02d:%02d  rapport_%03d.txt" % (
            size, rng.randint(0, 23), rng.randint(0, 59), i) + CRLF
    p += b"$ more notes" + CRLF + paragraphs(rng, 78, 22)
    p += sgr(7) + b"--Suite--" + sgr(0) + b"\r" + CSI + b"K" + paragraphs(rng, 78, 30)
    return p


def form_stream(rng, number):
    p = CSI + b"2J" + csi_at(1, 30) + sgr(1) + b"FICHE CLIENT %d" % number + sgr(22)
    fields = ["Nom", "Pr\u00e9nom", "Adresse", "Code postal", "Ville", "T\u00e9l\u00e9phone"]
    for entry in range(4):
        top = 3 + 5 * entry
        for i, field in enumerate(fields):
            row, column = top + i // 2, 1 + 40 * (i % 2)
            value = rng.choice(NAMES) if i == 0 else rng.choice(FIRST + STREETS + TOWNS)
            p += csi_at(row, column) + ascii_text(field) + b"\t" + sgr(4) + ascii_text(value) + sgr(24)
            p += CSI + b"K" if i % 2 else b""
    p += csi_at(24, 1) + sgr(5, 7) + b" Validez par ENVOI " + sgr(25, 27) + CSI + b"K"
    return p


def news_stream(rng, width, number):
    p = CSI + b"2J" + CSI + b"H" if width == 80 else b"\x0c"
    p += ascii_text("INFOS R\u00c9GION, page %d" % number) + CRLF
    p += paragraphs(rng, width, 40 + 8 * number)
    return p


def menu_stream(rng, number):
    p = b""
    for row in range(2, 25):
        p += US + bytes([0x40 + row, 0x41]) + ascii_text("%2d  %s" % (row - 1, rng.choice(STREETS)))
        p += US + bytes([0x40 + row, 0x40 + 28]) + ascii_text(rng.choice(TOWNS)[:12])
    p += US + b"\x58\x41" + ascii_text("Votre choix : ") + b"\x07"
    return p


for n in range(1, 4):
    write("teleinfo80_session_%d.stream" % n, session_stream(rng, n))
    write("teleinfo80_form_%d.stream" % n, form_stream(rng, n))
    write("mixte_news_%d.stream" % n, news_stream(rng, 80, n))
    write("mixte_form_%d.stream" % n, form_stream(rng, n))
    write("teleinfo40_news_%d.stream" % n, news_stream(rng, 40, n))
    write("teleinfo40_menu_%d.stream" % n, menu_stream(rng, n))
