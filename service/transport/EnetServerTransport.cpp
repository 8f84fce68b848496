#include "service/transport/EnetServerTransport.h"

#include "service/protocol/Limits.h"
#include "service/transport/EnetLibrary.h"

#include <enet/enet.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace fw::service {
namespace {

// What a graceful close carries; a timeout arrives with 0.
constexpr enet_uint32 kClosedByPeer = 1;

// Service calls per poll() that may find nothing to hand over (acknowledgements
// and pings only) before it gives up on a socket that keeps filling: the pass
// must end some time to send what it owes.
constexpr int kMaxEmptyReads = 64;

std::uintptr_t toTag(PeerId id) { return static_cast<std::uintptr_t>(id); }

// ENet copies the data here, so the caller may reuse its buffer once send() returns. Flag 0 means
// unreliable but still sequenced.
ENetPacket* makePacket(std::span<const std::uint8_t> data, Delivery delivery) {
  const enet_uint32 flags = delivery == Delivery::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
  return enet_packet_create(data.data(), data.size(), flags);
}

enet_uint8 channelFor(Delivery delivery) { return delivery == Delivery::Reliable ? 0 : 1; }

// The library calls this when it lets go of a packet we tallied.
template <class Tally>
void untally(ENetPacket* packet) {
  // Runs inside ENet calls, possibly after the peer has been forgotten; retired_ keeps the tally
  // alive for that case.
  if (auto* tally = static_cast<Tally*>(packet->userData)) tally->bytes -= packet->dataLength;
}

std::string hostText(const ENetAddress& address) {
  char text[64] = {};
  if (enet_address_get_host_ip(&address, text, sizeof text) != 0) return "?";
  return text;
}

}  // namespace

struct EnetServerTransport::Pending {
  ENetEvent event;
};

std::unique_ptr<EnetServerTransport> EnetServerTransport::listen(const std::string& bindAddress, unsigned short port,
                                                                 std::size_t maxPeers, std::string* error) {
  if (!EnetLibrary::ensure(error)) return nullptr;
  ENetAddress address{};
  address.port = port;
  if (bindAddress.empty() || bindAddress == "0.0.0.0" || bindAddress == "*") {
    address.host = ENET_HOST_ANY;
  } else if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0 &&
             enet_address_set_host(&address, bindAddress.c_str()) != 0) {
    if (error) *error = "cannot resolve bind address " + bindAddress;
    return nullptr;
  }
  const std::size_t peerCount = std::clamp<std::size_t>(maxPeers, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID);
  ENetHost* host = enet_host_create(&address, peerCount, 2, 0, 0);
  if (!host) {
    if (error) *error = "cannot listen on " + bindAddress + ":" + std::to_string(port) + " (port in use?)";
    return nullptr;
  }
  // Nothing larger than a message is gathered, and little waits per peer.
  host->maximumPacketSize = limits::kMaxMessageBytes;
  host->maximumWaitingData = 64 * limits::kMaxMessageBytes;
  // One socket carries every client: give bursts room rather than drop them
  // (the kernel caps this at its own maximum).
  enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, static_cast<int>(kWantedReceiveBuffer));
  enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, static_cast<int>(kWantedReceiveBuffer));
  std::unique_ptr<EnetServerTransport> transport(new EnetServerTransport());
  // The system reports twice what it grants, for its own bookkeeping.
  int granted = 0;
  socklen_t length = sizeof granted;
  if (getsockopt(host->socket, SOL_SOCKET, SO_RCVBUF, &granted, &length) == 0 && granted > 0)
    transport->receiveBuffer_ = static_cast<std::size_t>(granted) / 2;
  transport->host_ = host;
  transport->pending_ = std::make_unique<Pending>();
  // Port 0 asks the system for a free port; report the one we got.
  ENetAddress bound{};
  if (enet_socket_get_address(host->socket, &bound) == 0)
    transport->port_ = bound.port;
  else
    transport->port_ = port;
  transport->address_ =
      (bindAddress.empty() ? std::string("0.0.0.0") : bindAddress) + ":" + std::to_string(transport->port_);
  return transport;
}

EnetServerTransport::~EnetServerTransport() {
  // Held packets go first. drain() then needs a live host, and enet_host_destroy() frees what is
  // still queued, which runs untally() on tallies that must still exist.
  if (current_) enet_packet_destroy(current_);
  if (havePending_ && pending_->event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(pending_->event.packet);
  if (host_) {
    drain(200);
    enet_host_destroy(host_);
  }
}

bool EnetServerTransport::take(TransportEvent& event) {
  for (;;) {
    ENetEvent ev{};
    if (havePending_) {
      ev = pending_->event;
      havePending_ = false;
    } else {
      int got = enet_host_service(host_, &ev, 0);
      // Up to 256 datagrams that carried no event were read; more may wait.
      for (int reads = 1; got == 0 && reads < kMaxEmptyReads && socketReadable(); ++reads)
        got = enet_host_service(host_, &ev, 0);
      if (got <= 0) return false;
    }
    const auto id = static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(ev.peer ? ev.peer->data : nullptr));
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        const PeerId fresh = nextPeer_++;
        ev.peer->data = reinterpret_cast<void*>(toTag(fresh));
        keepFullWindow(ev.peer);
        peers_[fresh] = ev.peer;
        tallies_[fresh] = std::make_unique<Tally>();
        event = TransportEvent{};
        event.kind = TransportEvent::Kind::Connected;
        event.peer = fresh;
        event.address = hostText(ev.peer->address);
        return true;
      }
      case ENET_EVENT_TYPE_RECEIVE:
        if (id == 0) {  // closed by us: nothing more from it
          enet_packet_destroy(ev.packet);
          continue;
        }
        current_ = ev.packet;
        event = TransportEvent{};
        event.kind = TransportEvent::Kind::Received;
        event.peer = id;
        event.data = std::span<const std::uint8_t>(ev.packet->data, ev.packet->dataLength);
        return true;
      case ENET_EVENT_TYPE_DISCONNECT:
        ev.peer->data = nullptr;
        if (id == 0) continue;
        forget(id);
        event = TransportEvent{};
        event.kind = TransportEvent::Kind::Disconnected;
        event.peer = id;
        event.timedOut = (ev.data & 0xff) != kClosedByPeer;
        return true;
      case ENET_EVENT_TYPE_NONE: return false;
    }
  }
}

bool EnetServerTransport::poll(TransportEvent& event) {
  if (current_) {
    enet_packet_destroy(current_);
    current_ = nullptr;
  }
  return take(event);
}

void EnetServerTransport::wait(int timeoutMs) {
  // There is room for one event only; servicing the host again would overwrite it.
  if (havePending_ || timeoutMs <= 0) return;
  ENetEvent ev{};
  if (enet_host_service(host_, &ev, static_cast<enet_uint32>(timeoutMs)) > 0) {
    pending_->event = ev;
    havePending_ = true;
  }
}

bool EnetServerTransport::socketReadable() const {
  enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
  return enet_socket_wait(host_->socket, &condition, 0) == 0 && (condition & ENET_SOCKET_WAIT_RECEIVE) != 0;
}

// Serviced without an event to fill, the library reads and acknowledges what
// arrives and queues connects, messages and closes for poll().
void EnetServerTransport::gatherUntil(std::chrono::steady_clock::time_point deadline) {
  using namespace std::chrono;
  for (;;) {
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    if (left < 1) break;
    if (enet_host_service(host_, nullptr, static_cast<enet_uint32>(left)) < 0) break;
  }
  std::this_thread::sleep_until(deadline);
}

void EnetServerTransport::send(PeerId peer, std::span<const std::uint8_t> data, Delivery delivery) {
  const auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  ENetPacket* packet = makePacket(data, delivery);
  if (!packet) return;
  // ENet takes ownership only when this returns 0. Tally and callback are set afterwards, so
  // destroying a refused packet subtracts nothing.
  if (enet_peer_send(it->second, channelFor(delivery), packet) != 0) {
    enet_packet_destroy(packet);
    return;
  }
  // peers_ and tallies_ gain and lose a peer together, so at() finds the entry. The unique_ptr
  // keeps the tally's address fixed when the map rehashes or forget() moves it.
  Tally& tally = *tallies_.at(peer);
  tally.bytes += packet->dataLength;
  packet->userData = &tally;
  packet->freeCallback = &untally<Tally>;
}

void EnetServerTransport::forget(PeerId peer) {
  peers_.erase(peer);
  if (const auto it = tallies_.find(peer); it != tallies_.end()) {
    retired_.push_back(std::move(it->second));
    tallies_.erase(it);
  }
}

void EnetServerTransport::disconnect(PeerId peer) {
  const auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  // Cleared so that take() drops whatever still arrives, ENet's own disconnect event included.
  it->second->data = nullptr;
  enet_peer_disconnect_later(it->second, kClosedByPeer);
  forget(peer);
}

// The library drops the peer's queues at once; the close carries the cause
// (above the graceful-close tag; older clients take it for a timeout).
void EnetServerTransport::cutOff(PeerId peer, std::uint8_t cause) {
  const auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  it->second->data = nullptr;
  // The cause sits in the second byte: cause 3 gives 0x301, whose low byte is still 1.
  enet_peer_disconnect(it->second, kClosedByPeer | (enet_uint32{cause} << 8));
  forget(peer);
}

std::size_t EnetServerTransport::queuedBytes(PeerId peer) const {
  const auto it = tallies_.find(peer);
  return it == tallies_.end() ? 0 : it->second->bytes;
}

void EnetServerTransport::flush() {
  enet_host_flush(host_);
  std::erase_if(retired_, [](const std::unique_ptr<Tally>& t) { return t->bytes == 0; });
}

void EnetServerTransport::drain(int graceMs) {
  for (auto& [id, peer] : peers_) {
    peer->data = nullptr;
    enet_peer_disconnect_later(peer, kClosedByPeer);
  }
  peers_.clear();
  for (auto& [id, tally] : tallies_) retired_.push_back(std::move(tally));
  tallies_.clear();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
  ENetEvent ev{};
  while (std::chrono::steady_clock::now() < deadline) {
    bool anyConnected = false;
    // Checks every slot of the host, since peers_ is empty by now; this also waits for peers that
    // disconnect() closed earlier.
    for (std::size_t i = 0; i < host_->peerCount; ++i) {
      if (host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED) anyConnected = true;
    }
    if (!anyConnected) break;
    // Waits at most 10 ms a turn, so the deadline is overrun only slightly. Late messages are
    // freed unread.
    if (enet_host_service(host_, &ev, 10) > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
  }
}

}  // namespace fw::service
