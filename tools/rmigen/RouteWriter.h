#pragma once

#include <string>

#include "RouteTable.h"

namespace rmigen {

// SceneSinks.h: one interface per scene with every method the routes call on it.
std::string WriteSceneSinks(const RouteTable& table, const std::string& routesName);

// RecordingSinks.h, for tests: per scene a sink that notes every call as "scene.Method".
std::string WriteRecordingSinks(const RouteTable& table, const std::string& routesName);

struct GeneratedOverrides {
  std::string declarations;  // included inside class CNetworkMgr
  std::string source;        // the definitions and the route data
};

// The reply overrides of CNetworkMgr; the source includes `classHeader`.
GeneratedOverrides WriteReplyOverrides(const RouteTable& table, const std::string& routesName,
                                       const std::string& classHeader);

}  // namespace rmigen
