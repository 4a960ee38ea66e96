/*
 * Carries serial bytes over a stream, either as a line driven by the program's DTR or as the
 * remote a simulated modem dials. On the line, stream changes, the last buffered byte and a
 * hang-up all lead to CheckCarrier, which settles DCD later from the event queue. The remote
 * instead passes the open and ended states straight to its client.
 */
#include "platform/host/stream_line.h"

#include <string>

#include "platform/host/serial_tcp.h"
#include "platform/host/serial_ws.h"

namespace pc::host {

template <class Stream>
StreamLine<Stream>::~StreamLine() = default;

template <class Stream>
void StreamLine<Stream>::Name(int comIndex) {
  // The index counts from zero, so 0 names COM1; the default of -1 leaves the stream unnamed.
  if (comIndex >= 0) stream_.SetPortName("COM" + std::to_string(comIndex + 1));
}

template <class Stream>
void StreamLine<Stream>::Transmit(uint8_t byte) {
  stream_.Write(byte);
}

template <class Stream>
bool StreamLine<Stream>::Receive(ReceivedChar* out) {
  uint8_t byte = 0;
  if (!stream_.Read(&byte)) return false;
  *out = ReceivedChar{byte, 0};
  // Reading the last byte changes no stream state, so the carrier that buffered data kept up after
  // the peer ended has to be checked here.
  if (stream_.state() == Stream::State::kEnded && !stream_.HasData()) CheckCarrier();
  return true;
}

template <class Stream>
ModemInputs StreamLine<Stream>::Inputs() const {
  ModemInputs in;
  in.cts = true;
  in.dsr = true;
  in.dcd = carrierReported_;
  return in;
}

template <class Stream>
void StreamLine<Stream>::SetOutputs(const ModemOutputs& outputs) {
  if (outputs.dtr && !dtr_) {
    // DTR back within kDtrDetectNs cancels the hang-up, and a stream still open is kept rather
    // than connected again.
    dropEvent_.Cancel();
    const typename Stream::State s = stream_.state();
    if (s == Stream::State::kClosed || s == Stream::State::kEnded) stream_.Connect();
  } else if (!outputs.dtr && dtr_ && !dropEvent_) {
    dropEvent_ = loop_.ScheduleAfter(kDtrDetectNs, [this] {
      dropEvent_.Release();
      stream_.Close();
      CheckCarrier();
    });
  }
  dtr_ = outputs.dtr;
}

// A stream that sends in bursts waits for a burst's end by the line's character time.
template <class Stream>
void StreamLine<Stream>::SetFormat(const LineFormat& format) {
  if constexpr (requires(Stream & s) { s.SetCharacterTime(Nanos{}); }) {
    // Start, data, parity and stop bits: 8 data bits, no parity and 1 stop bit make 10 bits, about
    // 1.04 ms at 9600 baud.
    const Nanos bits =
        1 + format.dataBits + (format.parity == Parity::kNone ? 0 : 1) + format.stopBits;
    stream_.SetCharacterTime(bits * kNsPerSecond / Nanos(format.BaudRate()));
  }
}

template <class Stream>
void StreamLine<Stream>::StreamStateChanged() {
  CheckCarrier();
  NotifyReadable();
}

template <class Stream>
void StreamLine<Stream>::CheckCarrier() {
  // The change is told from the event queue: it may be found in the middle of a UART's receive.
  if (carrierEvent_) return;
  carrierEvent_ = loop_.ScheduleAfter(0, [this] {
    carrierEvent_.Release();
    const typename Stream::State s = stream_.state();
    const bool carrier =
        s == Stream::State::kOpen || (s == Stream::State::kEnded && stream_.HasData());
    // The state is read when the event runs, so a carrier that changed and came back meanwhile
    // reports nothing.
    if (carrier == carrierReported_) return;
    carrierReported_ = carrier;
    NotifyInputsChanged();
  });
}

template <class Stream>
StreamRemote<Stream>::~StreamRemote() = default;

template <class Stream>
void StreamRemote<Stream>::Open() {
  stream_.Connect();
}

template <class Stream>
bool StreamRemote<Stream>::Read(uint8_t* byte) {
  return stream_.Read(byte);
}

template <class Stream>
void StreamRemote<Stream>::Write(uint8_t byte) {
  stream_.Write(byte);
}

template <class Stream>
bool StreamRemote<Stream>::Connected() const {
  return stream_.state() == Stream::State::kOpen;
}

template <class Stream>
void StreamRemote<Stream>::StreamStateChanged() {
  if (stream_.state() == Stream::State::kOpen) {
    client_->RemoteConnected();
  } else if (stream_.state() == Stream::State::kEnded) {
    client_->RemoteEnded();
  }
}

// The member bodies are in this source file, so another stream type needs its own instantiations
// here.
template class StreamLine<TcpStream>;
template class StreamLine<WsStream>;
template class StreamRemote<TcpStream>;
template class StreamRemote<WsStream>;

RemoteFactory TcpRemoteFactory(EventLoop& loop, TcpAddress address) {
  return [&loop, address](RemoteClient* client) -> std::unique_ptr<Remote> {
    return std::make_unique<StreamRemote<TcpStream>>(loop, address, client);
  };
}

RemoteFactory WsRemoteFactory(EventLoop& loop, WsUrl url) {
  return [&loop, url](RemoteClient* client) -> std::unique_ptr<Remote> {
    return std::make_unique<StreamRemote<WsStream>>(loop, url, client);
  };
}

}  // namespace pc::host
