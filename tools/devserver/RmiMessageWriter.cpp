/*
 * Turns each call of an attached proxy into one contiguous byte message for the sink, and points
 * proxies and stubs at this host or away from it.
 */
#include "devserver/RmiMessageWriter.h"

#include "net/RmiProxy.h"
#include "net/RmiStub.h"
#include "net/core/SendFragRefs.h"

namespace devserver {

void RmiMessageWriter::Attach(Net::IRmiProxy& proxy) { proxy.core = this; }

void RmiMessageWriter::Detach(Net::IRmiProxy& proxy) { proxy.core = nullptr; }

void RmiMessageWriter::Attach(Net::IRmiStub& stub) { stub.core = this; }

void RmiMessageWriter::Detach(Net::IRmiStub& stub) { stub.core = nullptr; }

bool RmiMessageWriter::Send(const Net::CSendFragRefs& payload, const Net::SendOpt&,
                            const Net::HostID*, int, int& compressedPayloadLength,
                            Net::FavoriteLV&) {
  compressedPayloadLength = 0;
  std::vector<uint8_t> bytes;
  // The payload comes as separate pieces; appending them in order gives the sink one whole
  // message.
  for (const Net::CSendFragRefs::CFrag& piece : payload) {
    bytes.insert(bytes.end(), piece.data, piece.data + piece.length);
  }
  m_sink(bytes);
  return true;
}

}  // namespace devserver
