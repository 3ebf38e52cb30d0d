#pragma once

#include <string>

#include "RouteTable.h"

namespace rmigen {

// SceneSinks.h: one interface per scene with every method the routes call on it, and one per
// reply family of the base camp, which the base camp's interface hands out.
std::string WriteSceneSinks(const RouteTable& table, const std::string& routesName);

// RecordingSinks.h, for tests: per scene a sink that notes every call as "scene.Method".
std::string WriteRecordingSinks(const RouteTable& table, const std::string& routesName);

// BaseCampReplies.h: the makers of the base camp's family handlers and the class that owns one
// of each for the scene.
std::string WriteReplyFamilies(const RouteTable& table, const std::string& routesName);

struct GeneratedOverrides {
  std::string declarations;  // RoutedReplies.h: class CRoutedReplies on CReplySteps
  std::string source;        // the definitions and the route data
};

// The session's reply overrides, class CRoutedReplies, derived from CReplySteps, which
// `baseHeader` declares.
GeneratedOverrides WriteReplyOverrides(const RouteTable& table, const std::string& routesName,
                                       const std::string& baseHeader);

}  // namespace rmigen
