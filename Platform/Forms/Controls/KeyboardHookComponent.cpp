/*
 * Passes key messages from the desktop's ComponentKey event to a client object by name, from
 * Start, which connects OnKey, until Stop, which disconnects it and releases both objects.
 */
#include "Forms/Controls/KeyboardHookComponent.h"

#include "Forms/Core/Desktop.h"

namespace forms {

void KeyboardHookComponent::Start(ole::DispatchPtr application, ole::DispatchPtr client) {
  // Checked before Stop, so a missing client raises and leaves a running hook as it was.
  ole::RequireObject(client);
  Stop();
  application_ = std::move(application);
  client_ = std::move(client);
  connection_ = Desktop::Instance().Keys().ComponentKey.Connect(
      [this](WParam key, LParam keyData, bool& give) { OnKey(key, keyData, give); });
}

void KeyboardHookComponent::Stop() {
  connection_.Disconnect();
  client_.reset();
  application_.reset();
}

void KeyboardHookComponent::OnKey(WParam key, LParam keyData, bool& give) {
  const ole::DispatchPtr client = client_;  // the call may stop the component
  if (!client) return;
  // The casts keep the low 32 bits of keyData, so flags with the top bit set arrive negative:
  // 0xC0000001 becomes -1073741823.
  std::vector<ole::Variant> args{
      ole::Variant(std::int32_t{0}), ole::Variant(static_cast<std::int32_t>(key)),
      ole::Variant(static_cast<std::int32_t>(static_cast<std::uint32_t>(keyData))),
      ole::Variant(ole::Bool16{ole::kTrue})};
  ole::CallByName(client, "KeyboardHookProc", ole::kMethod, args);
  // give is only ever cleared here, so a false already in it survives a client that answers True.
  if (!args[3].ToBool()) give = false;
}

void KeyboardHookComponent::BuildDispatchTable(ole::DispatchTable<KeyboardHookComponent>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  t.Method("Start", [](KeyboardHookComponent& c, Args a) {
    ole::RequireArgs(a, 2);
    c.Start(a[0].ToObject(), a[1].ToObject());
    return Variant();
  });
  t.Method("Stop", [](KeyboardHookComponent& c, Args) {
    c.Stop();
    return Variant();
  });
}

}  // namespace forms
