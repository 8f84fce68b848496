#include "game/meteors/DelayToko.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "service/engine/NetworkingView.h"

namespace fw {

void DelayToko::describe(TypeBuilder<DelayToko>& t) {
  t.field("objectToActivate", &DelayToko::objectToActivate)
      .field("objectToActivateCall", &DelayToko::objectToActivateCall)
      .field("delay", &DelayToko::delay)
      .field("CountDownTime", &DelayToko::CountDownTime)
      .field("countDownDisplay", &DelayToko::countDownDisplay)
      .field("tulisancall", &DelayToko::tulisancall)
      .field("MeteorObjek", &DelayToko::MeteorObjek)
      .handler("MulaiDelay", &DelayToko::MulaiDelay)
      .handler("ShowCanvasCall", &DelayToko::ShowCanvasCall)
      .handler("ActiveMeteorRPC", &DelayToko::ActiveMeteorRPC)
      .remoteCall("ActiveMeteorObj", &DelayToko::ActiveMeteorObj);
}
FW_REGISTER_TYPE(DelayToko);

void DelayToko::onFirstFrame() { view = getComponent<NetworkingView>(); }

// No check for a countdown already running: a second one counts the same
// number down in its own rhythm.
void DelayToko::MulaiDelay() { startRoutine(ActivationRoutine()); }

Routine DelayToko::ActivationRoutine() {
  // The count is read again after every wait, so the reward's new count
  // takes over at the next step.
  while (CountDownTime > 0) {
    countDownDisplay->setText(std::to_string(CountDownTime));
    ShowCanvas();
    co_await waitSeconds(delay);
    --CountDownTime;
  }
  Hide();
}

void DelayToko::ShowCanvasCall() { objectToActivateCall->show(); }

void DelayToko::ActiveMeteorRPC() {
  if (view->isMine()) view->rpc("ActiveMeteorObj");
}

void DelayToko::ActiveMeteorObj() { MeteorObjek->setActive(true); }

void DelayToko::ShowCanvas() { objectToActivate->show(); }

void DelayToko::Hide() { objectToActivate->hide(); }

}  // namespace fw
