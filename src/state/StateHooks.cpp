/*
 * Holds the one hook table, created on the first call.
 */
#include "state/StateHooks.h"

StateHooks& stateHooks() {
  static StateHooks hooks;
  return hooks;
}
