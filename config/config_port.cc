/*
 * The default bodies do nothing, so a plain ConfigPort changes no state.
 */
#include "config/config_port.h"

namespace config {

void ConfigPort::Start(bool helpAsked) {
  (void)helpAsked;
}

void ConfigPort::LoadConfiguration() {}

void ConfigPort::SaveConfiguration() {}

}  // namespace config
