/*
 * Simulates connections as pairs of timed packet queues inside one shared State. connect() makes a
 * Link and queues a Connect packet; the server's poll() reports it and queues a Connect back,
 * which is what makes the client connected. Sending goes through State::push(), which stamps a
 * delivery time, and receiving through popDue(), which hands a packet out once the clock has
 * reached that time. Nothing moves unless a test both advances the clock and polls. The transports
 * share ownership of the State, so they may outlive the MemoryNetwork.
 */
#include "service/transport/MemoryNetwork.h"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

namespace fw::service {
namespace {

// Connect is the client's request in one direction and the server's acceptance in the other.
// timedOut and cause matter only for Close.
struct Packet {
  enum class Kind { Connect, Data, Close };
  Kind kind = Kind::Data;
  double deliverAt = 0;
  std::vector<std::uint8_t> bytes;
  bool timedOut = false;
  std::uint8_t cause = 0;
};

struct Direction {
  std::deque<Packet> queue;
  double lastDeliverAt = 0;
  bool closed = false;  // nothing more is sent this way
};

// Links of all servers share one map, so each server transport compares serverName before it
// touches a link.
struct Link {
  PeerId id = 0;
  std::string serverName;
  std::string fromAddress;
  Direction toServer;
  Direction toClient;
  bool clientGone = false;  // the client transport was destroyed
};

}  // namespace

struct MemoryNetwork::State {
  double now = 0;
  double delay = 0.05;
  bool cut = false;
  PeerId nextLink = 1;
  std::map<std::string, bool> listening;
  std::map<PeerId, std::shared_ptr<Link>> links;

  void push(Direction& d, Packet p) {
    // A closed direction drops packets silently, so callers push their Close first and set closed
    // afterwards.
    if (d.closed) return;
    // A Close gets through even while the network is cut; Connect and Data are lost.
    if (cut && p.kind != Packet::Kind::Close) return;
    // Never earlier than the packet before it. Sent at 1.0 with delay 0.5, a packet is due at 1.5;
    // one sent at 1.2 after the delay fell to 0.1 would be due at 1.3, but waits until 1.5 too.
    p.deliverAt = std::max(now + delay, d.lastDeliverAt);
    d.lastDeliverAt = p.deliverAt;
    d.queue.push_back(std::move(p));
  }

  // Pops the next due packet of a direction into out.
  bool popDue(Direction& d, Packet& out) {
    // The tolerance absorbs rounding in the clock: ten steps of 0.1 add up to slightly less than
    // 1.0, yet a packet due at 1.0 must arrive.
    while (!d.queue.empty() && d.queue.front().deliverAt <= now + 1e-12) {
      out = std::move(d.queue.front());
      d.queue.pop_front();
      // Packets already under way are lost as well when they come due during a cut.
      if (cut && out.kind != Packet::Kind::Close) continue;
      return true;
    }
    return false;
  }
};

namespace {

class MemoryServerTransport : public ServerTransport {
 public:
  MemoryServerTransport(std::shared_ptr<MemoryNetwork::State> state, std::string name)
      : state_(std::move(state)), name_(std::move(name)) {}

  ~MemoryServerTransport() override {
    state_->listening.erase(name_);
    for (auto it = state_->links.begin(); it != state_->links.end();) {
      auto& link = it->second;
      if (link->serverName == name_ && link->clientGone) {
        it = state_->links.erase(it);
        continue;
      }
      // Advanced here so that both the continue below and the normal end of the body move on.
      ++it;
      if (link->serverName != name_ || link->toClient.closed) continue;
      // Marked as timed out, so the client sees a server that vanished, not one that said goodbye.
      state_->push(link->toClient, Packet{Packet::Kind::Close, 0, {}, true});
      link->toClient.closed = true;
      link->toServer.closed = true;
    }
  }

  bool poll(TransportEvent& event) override {
    // Links are scanned in id order and one event is returned per call, so callers poll until
    // false to see everything that is due.
    for (auto it = state_->links.begin(); it != state_->links.end();) {
      Link& link = *it->second;
      if (link.serverName == name_) {
        Packet p;
        if (state_->popDue(link.toServer, p)) {
          current_ = std::move(p.bytes);
          event = TransportEvent{};
          event.peer = link.id;
          event.data = current_;
          switch (p.kind) {
            case Packet::Kind::Connect:
              event.kind = TransportEvent::Kind::Connected;
              event.address = link.fromAddress;
              // The acceptance leaves only when the server polls. With a delay of 0.05 the client
              // is connected 0.1 after connect() at the earliest.
              state_->push(link.toClient, Packet{Packet::Kind::Connect, 0, {}, false});
              break;
            case Packet::Kind::Data: event.kind = TransportEvent::Kind::Received; break;
            case Packet::Kind::Close:
              event.kind = TransportEvent::Kind::Disconnected;
              event.timedOut = p.timedOut;
              link.toClient.closed = true;
              // The client could not remove the link itself while this Close was waiting. The link
              // reference may dangle from here on, so nothing below may use it.
              if (link.clientGone) state_->links.erase(it);
              break;
          }
          return true;
        }
      }
      ++it;
    }
    return false;
  }

  // Returns at once: only advance() moves the clock, so waiting could bring nothing.
  void wait(int) override {}

  void send(PeerId peer, std::span<const std::uint8_t> data, Delivery) override {
    const auto it = state_->links.find(peer);
    if (it == state_->links.end() || it->second->serverName != name_) return;
    state_->push(it->second->toClient, Packet{Packet::Kind::Data, 0, {data.begin(), data.end()}, false});
  }

  void disconnect(PeerId peer) override {
    const auto it = state_->links.find(peer);
    if (it == state_->links.end() || it->second->serverName != name_) return;
    Link& link = *it->second;
    state_->push(link.toClient, Packet{Packet::Kind::Close, 0, {}, false});
    link.toClient.closed = true;
    link.toServer.closed = true;
    // Discards what the client had sent, so the server gets no further events from this peer.
    // Messages already queued to the client stay and arrive before the Close.
    link.toServer.queue.clear();
  }

  void cutOff(PeerId peer, std::uint8_t cause) override {
    const auto it = state_->links.find(peer);
    if (it == state_->links.end() || it->second->serverName != name_) return;
    Link& link = *it->second;
    // Emptied before the Close is pushed, so the client's next event is the Close with its cause.
    link.toClient.queue.clear();
    state_->push(link.toClient, Packet{Packet::Kind::Close, 0, {}, false, cause});
    link.toClient.closed = true;
    link.toServer.closed = true;
    link.toServer.queue.clear();
  }

  // What the client has not taken yet, as a peer that stops reading leaves it.
  std::size_t queuedBytes(PeerId peer) const override {
    const auto it = state_->links.find(peer);
    if (it == state_->links.end() || it->second->serverName != name_) return 0;
    std::size_t bytes = 0;
    // Counts packets still under way as well as those due but not polled; Connect and Close add 0.
    for (const Packet& p : it->second->toClient.queue) bytes += p.bytes.size();
    return bytes;
  }

  void flush() override {}
  std::string address() const override { return "mem:" + name_; }

 private:
  std::shared_ptr<MemoryNetwork::State> state_;
  std::string name_;
  std::vector<std::uint8_t> current_;
};

class MemoryClientTransport : public ClientTransport {
 public:
  MemoryClientTransport(std::shared_ptr<MemoryNetwork::State> state, std::shared_ptr<Link> link)
      : state_(std::move(state)), link_(std::move(link)) {}

  ~MemoryClientTransport() override {
    disconnect();
    // Tells the server's poll() and destructor that they may erase the link.
    link_->clientGone = true;
    // The server still has to see the close; it drops the link then.
    if (link_->toServer.queue.empty() || !state_->listening.count(link_->serverName)) state_->links.erase(link_->id);
  }

  bool poll(TransportEvent& event) override {
    if (finished_) return false;
    Packet p;
    // Whatever is due comes first. The give-up time counts only while no server holds the name, so
    // a slow server does not end the attempt.
    if (!state_->popDue(link_->toClient, p)) {
      // Nobody listens: the connection attempt goes unanswered.
      if (!connected_ && !state_->listening.count(link_->serverName) && state_->now >= giveUpAt_) {
        finished_ = true;
        event = TransportEvent{};
        event.kind = TransportEvent::Kind::Disconnected;
        event.timedOut = true;
        return true;
      }
      return false;
    }
    current_ = std::move(p.bytes);
    event = TransportEvent{};
    event.data = current_;
    switch (p.kind) {
      case Packet::Kind::Connect:
        connected_ = true;
        event.kind = TransportEvent::Kind::Connected;
        break;
      case Packet::Kind::Data: event.kind = TransportEvent::Kind::Received; break;
      case Packet::Kind::Close:
        finished_ = true;
        event.kind = TransportEvent::Kind::Disconnected;
        event.timedOut = p.timedOut;
        event.cause = p.cause;
        link_->toServer.closed = true;
        break;
    }
    return true;
  }

  void send(std::span<const std::uint8_t> data, Delivery) override {
    if (finished_) return;
    // Allowed before Connected arrives: the data queues behind the Connect and reaches the server
    // after it.
    state_->push(link_->toServer, Packet{Packet::Kind::Data, 0, {data.begin(), data.end()}, false});
  }

  void disconnect() override {
    if (finished_) return;
    finished_ = true;
    state_->push(link_->toServer, Packet{Packet::Kind::Close, 0, {}, false});
    link_->toServer.closed = true;
    link_->toClient.closed = true;
    // Unread messages go too, and finished_ makes poll() return false, so no event follows.
    link_->toClient.queue.clear();
  }

  void flush() override {}

  void setGiveUpAt(double t) { giveUpAt_ = t; }

 private:
  std::shared_ptr<MemoryNetwork::State> state_;
  std::shared_ptr<Link> link_;
  std::vector<std::uint8_t> current_;
  bool connected_ = false;
  bool finished_ = false;
  double giveUpAt_ = 0;
};

}  // namespace

MemoryNetwork::MemoryNetwork(double oneWayDelaySeconds) : state_(std::make_shared<State>()) {
  state_->delay = oneWayDelaySeconds;
}

MemoryNetwork::~MemoryNetwork() = default;

double MemoryNetwork::now() const { return state_->now; }
void MemoryNetwork::advance(double seconds) { state_->now += std::max(0.0, seconds); }
// Applies to packets sent from now on; those under way keep their delivery time.
void MemoryNetwork::setDelay(double oneWaySeconds) { state_->delay = std::max(0.0, oneWaySeconds); }
double MemoryNetwork::delay() const { return state_->delay; }
void MemoryNetwork::setCut(bool cut) { state_->cut = cut; }

std::unique_ptr<ServerTransport> MemoryNetwork::listen(const std::string& name) {
  if (state_->listening.count(name)) return nullptr;
  state_->listening[name] = true;
  return std::make_unique<MemoryServerTransport>(state_, name);
}

std::unique_ptr<ClientTransport> MemoryNetwork::connect(const std::string& name, const std::string& fromAddress) {
  auto link = std::make_shared<Link>();
  link->id = state_->nextLink++;
  link->serverName = name;
  link->fromAddress = fromAddress.empty() ? "mem-client-" + std::to_string(link->id) : fromAddress;
  // The client transport holds the link as well, so it stays valid for the client after a server
  // erases it from the map.
  state_->links[link->id] = link;
  auto transport = std::make_unique<MemoryClientTransport>(state_, link);
  // An unanswered attempt gives up after a while, as a real socket would.
  transport->setGiveUpAt(state_->now + 2.0);
  // The request waits in the queue, so a server that starts listening on the name before the
  // client gives up can still accept it.
  state_->push(link->toServer, Packet{Packet::Kind::Connect, 0, {}, false});
  return transport;
}

ConnectResult MemoryConnector::connect(const std::string& address) {
  constexpr std::string_view kScheme = "mem:";
  // Searching from position 0 makes this a prefix test. "mem:server" connects to "server"; "mem:"
  // alone has no name and is refused.
  if (address.rfind(kScheme, 0) != 0 || address.size() == kScheme.size()) {
    return {nullptr, DisconnectCause::ServerAddressInvalid, "not an in-memory address: " + address};
  }
  return {network_.connect(address.substr(kScheme.size()), fromAddress_), DisconnectCause::None, {}};
}

}  // namespace fw::service
