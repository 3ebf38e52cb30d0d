/*
 * Resets the shared director at both ends, so nested sandboxes would wipe each other.
 */
#include "support/EngineSandbox.h"

#include "engine/Director.h"

namespace test_support {

EngineSandbox::EngineSandbox() { engine::Director::instance().reset(); }

EngineSandbox::~EngineSandbox() { engine::Director::instance().reset(); }

}  // namespace test_support
