// Reading an emitter from a particle file: the particle designer's dictionary keys.
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/ParticleSystem.h"
#include "engine/PlistReader.h"
#include "engine/TextureCache.h"
#include "system/FileUtils.h"

namespace engine {
namespace {

// A finite number, also when written as a string; nothing otherwise.
std::optional<double> numberAt(const PlistValue& dictionary, const char* key) {
  const PlistValue* value = dictionary.find(key);
  if (!value) return std::nullopt;
  std::optional<double> number = value->asNumber();
  if (!number) {
    if (std::optional<std::string> text = value->asString()) {
      char* end = nullptr;
      const double parsed = std::strtod(text->c_str(), &end);
      // The whole text must be a number: "12" and "1e3" pass, while "12px" and an empty string
      // give nothing.
      if (!text->empty() && *end == 0) number = parsed;
    } else if (std::optional<bool> flag = value->asBoolean()) {
      // Lets a switch such as rotationIsDir be written as a boolean as well as a number.
      number = *flag ? 1 : 0;
    }
  }
  // strtod also accepts "inf" and "nan" and turns "1e999" into infinity; all of these count as no
  // number.
  if (number && !std::isfinite(*number)) return std::nullopt;
  return number;
}

// A missing or unusable key reads as 0, so a caller that must keep another default has to ask
// numberAt first.
float floatAt(const PlistValue& dictionary, const char* key) {
  return static_cast<float>(numberAt(dictionary, key).value_or(0));
}

// Pairs a file key with a pointer to the member it fills, so one loop loads the whole table and a
// further float property needs only a row.
struct FloatKey {
  const char* key;
  float ParticleProperties::*field;
};

// The file's words do not always match the fields: maxRadius fills startRadius, minRadius fills
// endRadius, and rotationStart fills startSpin.
constexpr FloatKey kFloatKeys[] = {
    {"duration", &ParticleProperties::duration},
    {"particleLifespan", &ParticleProperties::life},
    {"particleLifespanVariance", &ParticleProperties::lifeVar},
    {"angle", &ParticleProperties::angle},
    {"angleVariance", &ParticleProperties::angleVar},
    {"startParticleSize", &ParticleProperties::startSize},
    {"startParticleSizeVariance", &ParticleProperties::startSizeVar},
    {"finishParticleSize", &ParticleProperties::endSize},
    {"finishParticleSizeVariance", &ParticleProperties::endSizeVar},
    {"rotationStart", &ParticleProperties::startSpin},
    {"rotationStartVariance", &ParticleProperties::startSpinVar},
    {"rotationEnd", &ParticleProperties::endSpin},
    {"rotationEndVariance", &ParticleProperties::endSpinVar},
    {"speed", &ParticleProperties::speed},
    {"speedVariance", &ParticleProperties::speedVar},
    {"radialAcceleration", &ParticleProperties::radialAccel},
    {"radialAccelVariance", &ParticleProperties::radialAccelVar},
    {"tangentialAcceleration", &ParticleProperties::tangentialAccel},
    {"tangentialAccelVariance", &ParticleProperties::tangentialAccelVar},
    {"maxRadius", &ParticleProperties::startRadius},
    {"maxRadiusVariance", &ParticleProperties::startRadiusVar},
    {"minRadius", &ParticleProperties::endRadius},
    {"minRadiusVariance", &ParticleProperties::endRadiusVar},
    {"rotatePerSecond", &ParticleProperties::rotatePerSecond},
    {"rotatePerSecondVariance", &ParticleProperties::rotatePerSecondVar},
};

// The prefix is completed by colorAt with Red, Green, Blue or Alpha, as in startColorVarianceRed.
struct ColorKey {
  const char* prefix;
  Color4F ParticleProperties::*field;
};

constexpr ColorKey kColorKeys[] = {
    {"startColor", &ParticleProperties::startColor},
    {"startColorVariance", &ParticleProperties::startColorVar},
    {"finishColor", &ParticleProperties::endColor},
    {"finishColorVariance", &ParticleProperties::endColorVar},
};

struct PointKey {
  const char* prefix;  // followed by "x" and "y"
  Vec2 ParticleProperties::*field;
};

constexpr PointKey kPointKeys[] = {
    {"sourcePosition", &ParticleProperties::sourcePosition},
    {"sourcePositionVariance", &ParticleProperties::posVar},
    {"gravity", &ParticleProperties::gravity},
};

Color4F colorAt(const PlistValue& dictionary, const std::string& prefix) {
  return {floatAt(dictionary, (prefix + "Red").c_str()),
          floatAt(dictionary, (prefix + "Green").c_str()),
          floatAt(dictionary, (prefix + "Blue").c_str()),
          floatAt(dictionary, (prefix + "Alpha").c_str())};
}

// A blend factor is a 16-bit graphics constant; anything else keeps the default.
unsigned blendFactorAt(const PlistValue& dictionary, const char* key, unsigned fallback) {
  const std::optional<double> value = numberAt(dictionary, key);
  // The range is checked before the cast: -1 or 70000 keeps the fallback, while 771 is taken and
  // equals 0x0303.
  if (!value || *value < 0 || *value > 0xFFFF) return fallback;
  return static_cast<unsigned>(*value);
}

}  // namespace

bool ParticleSystem::initWithFile(const std::string& plistFile) {
  const std::string path = FileUtils::instance().fullPathForFilename(plistFile);
  const std::optional<PlistValue> dictionary = readPlistFile(path);
  if (!dictionary) return false;
  // The slash stays in the directory, as initWithDictionary joins names straight onto it:
  // "fx/fire.plist" gives "fx/", and a path without a slash gives an empty directory.
  const size_t slash = path.find_last_of('/');
  return initWithDictionary(*dictionary,
                            slash == std::string::npos ? "" : path.substr(0, slash + 1));
}

bool ParticleSystem::initWithDictionary(const PlistValue& dictionary,
                                        const std::string& directory) {
  if (!dictionary.isDictionary()) return false;
  const double count = numberAt(dictionary, "maxParticles").value_or(0);
  // Compared as a double, because casting a negative or oversized value to unsigned is undefined.
  // 0.5 is refused, and 10.9 passes and becomes 10 in the call below.
  if (count < 1 || count > kMaxParticleCount) return false;
  if (!initWithTotalParticles(static_cast<unsigned>(count))) return false;

  // Starts from the defaults and replaces p_ as a whole further down, so nothing set on the
  // emitter earlier survives a load. The early returns above leave p_ untouched.
  ParticleProperties properties;
  for (const FloatKey& entry : kFloatKeys) {
    // The test keeps the default for an absent key. This matters for duration, whose default of -1
    // means endless, while 0 would be a finite duration.
    if (numberAt(dictionary, entry.key)) properties.*entry.field = floatAt(dictionary, entry.key);
  }
  for (const ColorKey& entry : kColorKeys) {
    // Unlike the floats, colours and points have no such test: each absent component becomes 0.
    properties.*entry.field = colorAt(dictionary, entry.prefix);
  }
  for (const PointKey& entry : kPointKeys) {
    const std::string prefix = entry.prefix;
    properties.*entry.field = Vec2(floatAt(dictionary, (prefix + "x").c_str()),
                                   floatAt(dictionary, (prefix + "y").c_str()));
  }
  // Exactly 1 selects radius mode; a missing key or any other number means gravity mode.
  properties.emitterMode = floatAt(dictionary, "emitterType") == 1 ? ParticleEmitterMode::Radius
                                                                   : ParticleEmitterMode::Gravity;
  properties.rotationIsDir = floatAt(dictionary, "rotationIsDir") != 0;
  properties.blendFunc.src = blendFactorAt(dictionary, "blendFuncSource", properties.blendFunc.src);
  properties.blendFunc.dst =
      blendFactorAt(dictionary, "blendFuncDestination", properties.blendFunc.dst);
  // Without a rate of its own the file's particles are spread evenly over one life.
  if (std::optional<double> rate = numberAt(dictionary, "emissionRate")) {
    properties.emissionRate = static_cast<float>(*rate);
  } else if (properties.life > 0) {
    properties.emissionRate = static_cast<float>(count) / properties.life;
  }
  p_ = properties;

  // The texture is optional: a missing or empty name still loads the emitter. A name starting with
  // a slash is used unchanged, and others are looked for beside the particle file.
  if (const PlistValue* name = dictionary.find("textureFileName")) {
    if (std::optional<std::string> file = name->asString(); file && !file->empty()) {
      setTexture(
          TextureCache::instance().addImage(file->front() == '/' ? *file : directory + *file));
    }
  }
  return true;
}

}  // namespace engine
