#include "service/server/RedisDirectory.h"

#include "service/protocol/ByteReader.h"
#include "service/protocol/Limits.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <sstream>

namespace fw::service {
namespace {

constexpr std::string_view kHeader = "fireworks-rooms 1";
constexpr std::size_t kMaxRoomsPerProcess = 100000;
constexpr int kNetworkTimeoutMs = 500;
constexpr double kRetryInterval = 1.0;

double clockSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

timeval timeoutOf(int ms) { return timeval{ms / 1000, (ms % 1000) * 1000}; }

template <class T>
bool parseNumber(std::string_view text, T& out) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// "host:port" with a port of 1..65535; the host is the caller's to resolve.
bool validAddress(const std::string& address) {
  const auto colon = address.rfind(':');
  unsigned port = 0;
  return !address.empty() && address.size() <= limits::kMaxAddress && isCleanUtf8(address) &&
         colon != std::string::npos && colon > 0 && address.find(' ') == std::string::npos &&
         parseNumber(std::string_view(address).substr(colon + 1), port) && port > 0 && port <= 65535;
}

struct ReplyDeleter {
  void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

}  // namespace

std::string RedisDirectory::encode(const std::string& address, const std::vector<DirectoryRoom>& rooms) {
  std::string out;
  out.reserve(32 + address.size() + rooms.size() * 32);
  out.append(kHeader).append("\n").append(address).append("\n");
  for (const DirectoryRoom& room : rooms) {
    out.append(std::to_string(room.playerCount))
        .append(" ")
        .append(std::to_string(room.maxPlayers))
        .append(room.open ? " 1" : " 0")
        .append(room.visible ? " 1 " : " 0 ")
        .append(room.name)
        .append("\n");
  }
  return out;
}

std::vector<DirectoryRoom> RedisDirectory::decode(const std::string& value) {
  std::vector<DirectoryRoom> rooms;
  std::string_view rest = value;
  auto nextLine = [&rest](std::string_view& line) {
    const auto end = rest.find('\n');
    if (end == std::string_view::npos) return false;
    line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return true;
  };
  std::string_view line;
  if (!nextLine(line) || line != kHeader || !nextLine(line)) return rooms;
  const std::string address(line);
  if (!validAddress(address)) return rooms;
  while (nextLine(line) && rooms.size() < kMaxRoomsPerProcess) {
    // players max open visible name (the name may hold spaces, never a line break)
    std::string_view fields[4];
    bool ok = true;
    for (std::string_view& field : fields) {
      const auto space = line.find(' ');
      if (space == std::string_view::npos) {
        ok = false;
        break;
      }
      field = line.substr(0, space);
      line.remove_prefix(space + 1);
    }
    DirectoryRoom room;
    unsigned players = 0, max = 0;
    ok = ok && parseNumber(fields[0], players) && parseNumber(fields[1], max) && players <= 255 && max <= 255 &&
         (fields[2] == "0" || fields[2] == "1") && (fields[3] == "0" || fields[3] == "1") && !line.empty() &&
         line.size() <= limits::kMaxRoomName && isCleanUtf8(line);
    if (!ok) continue;
    room.playerCount = static_cast<std::uint8_t>(players);
    room.maxPlayers = static_cast<std::uint8_t>(max);
    room.open = fields[2] == "1";
    room.visible = fields[3] == "1";
    room.name = std::string(line);
    room.address = address;
    rooms.push_back(std::move(room));
  }
  return rooms;
}

std::unique_ptr<RedisDirectory> RedisDirectory::start(RedisDirectoryOptions options, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return nullptr;
  };
  constexpr std::string_view kScheme = "redis://";
  std::string_view rest = options.url;
  if (rest.substr(0, kScheme.size()) != kScheme) return fail("the directory must be a redis://HOST:PORT address");
  rest.remove_prefix(kScheme.size());
  if (rest.find('@') != std::string_view::npos) return fail("the directory address may not carry a user or password");
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  std::string host;
  int port = 6379;
  std::string_view portText;
  if (!rest.empty() && rest.front() == '[') {  // [v6 address]:port
    const auto close = rest.find(']');
    if (close == std::string_view::npos) return fail("bad directory address " + options.url);
    host = std::string(rest.substr(1, close - 1));
    rest.remove_prefix(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return fail("bad directory address " + options.url);
      portText = rest.substr(1);
    }
  } else {
    const auto colon = rest.find(':');
    host = std::string(rest.substr(0, colon));
    if (colon != std::string_view::npos) portText = rest.substr(colon + 1);
  }
  if (!portText.empty() && (!parseNumber(portText, port) || port <= 0 || port > 65535))
    return fail("bad port in directory address " + options.url);
  if (host.empty() || host.find('/') != std::string::npos) return fail("bad directory address " + options.url);
  if (!validAddress(options.address)) return fail("bad public address \"" + options.address + "\" (host:port)");
  if (!(options.timeToLive > 0) || !(options.refreshInterval > 0) || options.refreshInterval >= options.timeToLive ||
      !(options.readInterval > 0))
    return fail("the directory's refresh must come well within its time to live");

  std::unique_ptr<RedisDirectory> directory(new RedisDirectory(std::move(options)));
  directory->host_ = std::move(host);
  directory->port_ = port;
  directory->thread_ = std::thread([d = directory.get()] { d->run(); });
  return directory;
}

RedisDirectory::RedisDirectory(RedisDirectoryOptions options) : options_(std::move(options)) {
  pattern_ = "fireworks:rooms:" + options_.appId + ":*";
  key_ = pattern_.substr(0, pattern_.size() - 1) + options_.address;
}

RedisDirectory::~RedisDirectory() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  if (context_) {
    // Gone at once rather than when the key runs out.
    Reply(static_cast<redisReply*>(redisCommand(context_, "DEL %b", key_.data(), key_.size())));
    redisFree(context_);
  }
}

void RedisDirectory::publish(std::vector<DirectoryRoom> rooms) {
  {
    std::lock_guard lock(mutex_);
    local_ = std::move(rooms);
    dirty_ = true;
  }
  wake_.notify_all();
}

std::vector<DirectoryRoom> RedisDirectory::remoteRooms() const {
  std::lock_guard lock(mutex_);
  return remote_;
}

void RedisDirectory::run() {
  double nextConnect = 0, nextWrite = 0, nextRead = 0;
  std::unique_lock lock(mutex_);
  while (!stop_) {
    const bool dirty = dirty_;
    lock.unlock();
    const double now = clockSeconds();
    if (!context_ && now >= nextConnect && !connect()) nextConnect = now + kRetryInterval;
    if (context_ && (dirty || now >= nextWrite) && write()) nextWrite = now + options_.refreshInterval;
    if (context_ && now >= nextRead && read()) nextRead = now + options_.readInterval;
    // Without Redis nobody can say the others are still there.
    if (!context_ && lastRead_ > 0 && now - lastRead_ > options_.timeToLive) forgetRemote();
    double next = context_ ? std::min(nextWrite, nextRead) : nextConnect;
    if (!context_ && lastRead_ > 0) next = std::min(next, lastRead_ + options_.timeToLive);
    lock.lock();
    if (stop_ || dirty_) continue;
    wake_.wait_for(lock, std::chrono::duration<double>(std::clamp(next - clockSeconds(), 0.001, 1.0)));
  }
}

bool RedisDirectory::connect() {
  redisContext* context = redisConnectWithTimeout(host_.c_str(), port_, timeoutOf(kNetworkTimeoutMs));
  if (!context || context->err) {
    const std::string why = context ? context->errstr : "out of memory";
    if (context) redisFree(context);
    disconnect(why);
    return false;
  }
  redisSetTimeout(context, timeoutOf(kNetworkTimeoutMs));
  context_ = context;
  reachable_.store(true, std::memory_order_release);
  if (options_.log) {
    options_.log(everConnected_ ? "room directory " + options_.url + " is reachable again"
                                : "room directory " + options_.url + ": sharing rooms as " + options_.address);
  }
  everConnected_ = true;
  saidUnreachable_ = false;
  {
    std::lock_guard lock(mutex_);
    dirty_ = true;  // whatever was there may have gone with the outage
  }
  return true;
}

void RedisDirectory::disconnect(const std::string& why) {
  if (context_) redisFree(context_);
  context_ = nullptr;
  reachable_.store(false, std::memory_order_release);
  if (!saidUnreachable_ && options_.log) {
    options_.log("room directory " + options_.url + " is unreachable (" + why +
                 "); serving this process's rooms alone until it is back");
  }
  saidUnreachable_ = true;
}

bool RedisDirectory::write() {
  std::string value;
  {
    std::lock_guard lock(mutex_);
    value = encode(options_.address, local_);
    dirty_ = false;
  }
  const long long ttlMs = std::llround(options_.timeToLive * 1000.0);
  Reply reply(static_cast<redisReply*>(
      redisCommand(context_, "SET %b %b PX %lld", key_.data(), key_.size(), value.data(), value.size(), ttlMs)));
  if (!reply || reply->type == REDIS_REPLY_ERROR) {
    disconnect(reply ? std::string(reply->str, reply->len) : std::string(context_->errstr));
    return false;
  }
  return true;
}

bool RedisDirectory::read() {
  std::vector<std::string> keys;
  std::string cursor = "0";
  do {
    Reply reply(static_cast<redisReply*>(
        redisCommand(context_, "SCAN %s MATCH %b COUNT 1000", cursor.c_str(), pattern_.data(), pattern_.size())));
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 2 ||
        reply->element[0]->type != REDIS_REPLY_STRING || reply->element[1]->type != REDIS_REPLY_ARRAY) {
      disconnect(reply ? "unexpected answer to SCAN" : std::string(context_->errstr));
      return false;
    }
    cursor.assign(reply->element[0]->str, reply->element[0]->len);
    const redisReply* found = reply->element[1];
    for (std::size_t i = 0; i < found->elements; ++i) {
      if (found->element[i]->type != REDIS_REPLY_STRING) continue;
      std::string key(found->element[i]->str, found->element[i]->len);
      if (key != key_) keys.push_back(std::move(key));
    }
  } while (cursor != "0");
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

  std::map<std::string, std::string> values;
  constexpr std::size_t kChunk = 256;
  for (std::size_t first = 0; first < keys.size(); first += kChunk) {
    const std::size_t count = std::min(kChunk, keys.size() - first);
    std::vector<const char*> argv{"MGET"};
    std::vector<std::size_t> lengths{4};
    for (std::size_t i = 0; i < count; ++i) {
      argv.push_back(keys[first + i].data());
      lengths.push_back(keys[first + i].size());
    }
    Reply reply(static_cast<redisReply*>(
        redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data())));
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != count) {
      disconnect(reply ? "unexpected answer to MGET" : std::string(context_->errstr));
      return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const redisReply* item = reply->element[i];
      if (item->type == REDIS_REPLY_STRING) values.emplace(keys[first + i], std::string(item->str, item->len));
    }
  }
  lastRead_ = clockSeconds();
  if (values == lastValues_) return true;
  std::vector<DirectoryRoom> rooms;
  for (const auto& [key, value] : values) {
    std::vector<DirectoryRoom> theirs = decode(value);
    rooms.insert(rooms.end(), std::make_move_iterator(theirs.begin()), std::make_move_iterator(theirs.end()));
  }
  lastValues_ = std::move(values);
  {
    std::lock_guard lock(mutex_);
    remote_ = std::move(rooms);
  }
  generation_.fetch_add(1, std::memory_order_acq_rel);
  return true;
}

void RedisDirectory::forgetRemote() {
  lastRead_ = 0;
  lastValues_.clear();
  {
    std::lock_guard lock(mutex_);
    if (remote_.empty()) return;
    remote_.clear();
  }
  generation_.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace fw::service
