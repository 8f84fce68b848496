/*
 * Turns the recorded disconnect cause into a sentence for the player and offers the way back to
 * the main menu. On the first frame the last cause is fetched from the disconnect recovery, passed
 * through words and put on the label. BackToMenu shares no state with that step; it only drives
 * the world's networking service.
 */
#include "game/menus/DisconnectNotice.h"

#include "engine/core/World.h"
#include "game/net/RecoverFromUnexpectedDisconnectSample.h"

namespace fw {

FW_REGISTER_TYPE(DisconnectNotice);

// A plain lookup without state, so it can be called for any cause, with or without a panel in the
// scene. The switch has no default branch, which lets compilers that check enum switches point out
// a cause added later.
std::string DisconnectNotice::words(DisconnectCause cause) {
  using C = DisconnectCause;
  switch (cause) {
    // A cause recorded as None still gets a sentence; this differs from no recorded cause, where
    // words is not called at all.
    case C::None: return "The connection ended without a reason given.";
    case C::ExceptionOnConnect: return "The connection to the room server could not be made.";
    case C::DnsExceptionOnConnect: return "The room server's name could not be looked up.";
    case C::ServerAddressInvalid: return "The room server's address is not valid.";
    case C::Exception: return "The connection to the room server failed.";
    case C::ServerTimeout: return "The room server stopped answering.";
    case C::ClientTimeout: return "The room server stopped hearing from this game.";
    case C::DisconnectByServerLogic: return "The room server closed the connection.";
    case C::DisconnectByServerReasonUnknown: return "The room server closed the connection without saying why.";
    case C::InvalidAuthentication: return "The room server did not accept this game.";
    case C::CustomAuthenticationFailed: return "Signing in to the room server failed.";
    case C::AuthenticationTicketExpired: return "The sign-in to the room server expired.";
    case C::MaxCcuReached: return "The room server is full.";
    case C::InvalidRegion: return "That region is not one the room service knows.";
    case C::OperationNotAllowedInCurrentState: return "The room server refused a request at that moment.";
    case C::DisconnectByClientLogic: return "This game closed the connection.";
    case C::DisconnectByOperationLimit: return "The room server closed the connection: too many requests.";
    case C::DisconnectByDisconnectMessage: return "The room server sent a disconnect message.";
  }
  // Reached for a value outside the listed cases, so the caller gets a readable sentence and never
  // an empty one.
  return "The connection to the room server was lost.";
}

void DisconnectNotice::onFirstFrame() {
  Text* label = cause.get();
  if (!label) return;
  // Without a recorded cause the label keeps the text it already has.
  if (const auto last = RecoverFromUnexpectedDisconnectSample::lastCause(world())) label->setText(words(*last));
}

// Needs neither the label nor a cause, so the button works even when onFirstFrame had nothing to
// say.
void DisconnectNotice::BackToMenu() {
  NetworkingService& net = NetworkingService::of(world());
  // Still on the server after leaving a room: the menu starts from nothing.
  net.disconnect();
  net.loadScene("MainMenu");
}

}  // namespace fw
