// Initialises the ENet library once per process, before the first host is
// made, and tears it down at exit. Every ENet transport calls ensure() first.
#pragma once

#include <string>

struct _ENetPeer;

namespace fw::service {

class EnetLibrary {
 public:
  // False (with a reason) when the library could not start.
  static bool ensure(std::string* error = nullptr);
};

// Holds a peer's send window fully open (see EnetServerTransport.cpp).
void keepFullWindow(_ENetPeer* peer);

// "host:port" split into its parts; false when it is not of that form or the
// port is not 1..65535.
bool splitHostPort(const std::string& address, std::string& host, unsigned short& port);

}  // namespace fw::service
