/*
 * Runs one client connection over ENet, from resolving the address to the final goodbye. connect
 * only starts the handshake; the caller must keep calling poll, which drives the socket and
 * reports the connection, each message and the end one event at a time. Once finished_ is set, by
 * a disconnect event or by a local disconnect, poll reports nothing more and send does nothing.
 * The destructor then gives ENet a short time to complete the close before releasing the host.
 */
#include "service/transport/EnetClientTransport.h"

#include "service/protocol/Limits.h"
#include "service/transport/EnetLibrary.h"

#include <enet/enet.h>

#include <chrono>

namespace fw::service {
namespace {

constexpr enet_uint32 kClosedByPeer = 1;

}  // namespace

ConnectResult EnetClientTransport::connect(const std::string& address) {
  std::string error;
  if (!EnetLibrary::ensure(&error)) return {nullptr, DisconnectCause::ExceptionOnConnect, error};
  std::string hostName;
  unsigned short port = 0;
  if (!splitHostPort(address, hostName, port)) {
    return {nullptr, DisconnectCause::ServerAddressInvalid, "server address is not host:port: " + address};
  }
  ENetAddress target{};
  target.port = port;
  if (enet_address_set_host(&target, hostName.c_str()) != 0) {
    return {nullptr, DisconnectCause::DnsExceptionOnConnect, "cannot resolve server host " + hostName};
  }
  // A null address makes a client host that accepts no incoming connections; the rest is one peer,
  // two channels and no bandwidth limits.
  ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
  if (!host) return {nullptr, DisconnectCause::ExceptionOnConnect, "cannot open a socket"};
  host->maximumPacketSize = limits::kMaxMessageBytes;
  host->maximumWaitingData = 256 * limits::kMaxMessageBytes;
  ENetPeer* peer = enet_host_connect(host, &target, 2, 0);
  // No transport owns the host yet, so this path has to destroy it by hand.
  if (!peer) {
    enet_host_destroy(host);
    return {nullptr, DisconnectCause::ExceptionOnConnect, "cannot start connecting to " + address};
  }
  // Give up on a silent server within seconds, not half a minute.
  enet_peer_timeout(peer, 32, 4000, 10000);
  std::unique_ptr<EnetClientTransport> transport(new EnetClientTransport());
  transport->host_ = host;
  transport->peer_ = peer;
  return {std::move(transport), DisconnectCause::None, {}};
}

// The received packet belongs to this object, not to the host, so it is released separately.
EnetClientTransport::~EnetClientTransport() {
  if (current_) enet_packet_destroy(current_);
  if (!host_) return;
  if (peer_ && peer_->state != ENET_PEER_STATE_DISCONNECTED) {
    // A short goodbye so the server frees the slot at once rather than after
    // its timeout.
    if (!finished_) enet_peer_disconnect(peer_, kClosedByPeer);
    // Bounds the wait for the server's acknowledgement. Messages that still arrive are freed
    // unread, and the disconnect event ends the wait early.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    ENetEvent ev{};
    while (std::chrono::steady_clock::now() < deadline && enet_host_service(host_, &ev, 10) >= 0) {
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) break;
      ev = ENetEvent{};
    }
  }
  enet_host_destroy(host_);
}

bool EnetClientTransport::poll(TransportEvent& event) {
  // The previous event's data points into this packet, so a caller must use or copy it before
  // polling again.
  if (current_) {
    enet_packet_destroy(current_);
    current_ = nullptr;
  }
  if (finished_) return false;
  ENetEvent ev{};
  while (enet_host_service(host_, &ev, 0) > 0) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        keepFullWindow(ev.peer);
        event = TransportEvent{};
        event.kind = TransportEvent::Kind::Connected;
        return true;
      case ENET_EVENT_TYPE_RECEIVE:
        current_ = ev.packet;
        event = TransportEvent{};
        event.kind = TransportEvent::Kind::Received;
        event.data = std::span<const std::uint8_t>(ev.packet->data, ev.packet->dataLength);
        return true;
      case ENET_EVENT_TYPE_DISCONNECT:
        finished_ = true;
        // ENet has already reset the peer, so dropping the pointer keeps send and the destructor
        // from using it.
        peer_ = nullptr;
        event = TransportEvent{};
        event.kind = TransportEvent::Kind::Disconnected;
        // A server that cut the link gives its cause above the close tag.
        event.timedOut = (ev.data & 0xff) != kClosedByPeer;
        // The low byte is the tag and the next one the cause: 0x0301 gives timedOut false and
        // cause 3, while a timeout, for which ENet reports 0, gives timedOut true and cause 0.
        event.cause = static_cast<std::uint8_t>(ev.data >> 8);
        return true;
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  return false;
}

void EnetClientTransport::send(std::span<const std::uint8_t> data, Delivery delivery) {
  if (finished_ || !peer_) return;
  const bool reliable = delivery == Delivery::Reliable;
  ENetPacket* packet = enet_packet_create(data.data(), data.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  // ENet takes ownership only when the send succeeds; a refused packet, for instance before the
  // connection is up, is freed here and the message is lost without a report.
  if (packet && enet_peer_send(peer_, reliable ? 0 : 1, packet) != 0) enet_packet_destroy(packet);
}

void EnetClientTransport::disconnect() {
  if (finished_ || !peer_) return;
  // Lets messages already queued go out before the close, unlike the immediate disconnect in the
  // destructor. As finished_ stops poll from servicing the host, the destructor's wait handles
  // what remains.
  enet_peer_disconnect_later(peer_, kClosedByPeer);
  enet_host_flush(host_);
  finished_ = true;
}

int EnetClientTransport::socketHandle() const { return host_ ? static_cast<int>(host_->socket) : -1; }

std::uint64_t EnetClientTransport::datagramsSent() const { return host_ ? host_->totalSentPackets : 0; }

std::uint64_t EnetClientTransport::datagramsReceived() const { return host_ ? host_->totalReceivedPackets : 0; }

void EnetClientTransport::flush() {
  // Sends what is queued now instead of at the next poll, without receiving anything.
  if (host_) enet_host_flush(host_);
}

}  // namespace fw::service
