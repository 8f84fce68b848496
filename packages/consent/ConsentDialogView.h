/*
 * A consent dialog on the screen: the component on the root of its modal
 * canvas (made by Consent::show), holding what the dialog asks and what to
 * call once it closes.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "packages/consent/Consent.h"

namespace fw {

class Toggle;

class ConsentDialogView : public Component {
 public:
  static void describe(TypeBuilder<ConsentDialogView>&) {}

  void build(const ConsentDialogSpec& spec, std::shared_ptr<ConsentDialog> dialog, std::function<void()> closed);
  // The accept or decline button.
  void finish(bool accepted);
  const ConsentDialogSpec& spec() const { return spec_; }

 private:
  ConsentDialogSpec spec_;
  std::shared_ptr<ConsentDialog> dialog_;
  std::function<void()> closed_;
  std::vector<Ref<Toggle>> switches_;
};

}  // namespace fw
