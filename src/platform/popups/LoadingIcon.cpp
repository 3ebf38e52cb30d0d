#include "platform/popups/LoadingIcon.h"

#include "data/Singleton.h"
#include "engine/ActionComposite.h"
#include "engine/ActionTransform.h"
#include "engine/Sprite.h"
#include "ui/ResourceFileManager.h"

engine::Sprite* CreateLoadingIcon() {
  CResourceFileManager* resources = singleton<CResourceFileManager>::InstancePtr();
  resources->LoadSpriteCache("updater/updater.plist", eSheetSource::Packaged, eSheetKeep::Temporary);
  engine::Sprite* icon = resources->GetSprite("updater_updater_loading_icon.png");
  if (!icon) return nullptr;
  icon->setPosition(640, 360);
  // A turn by 720 degrees, repeated: a turn to 720 degrees would stand still after the first.
  icon->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 720)));
  return icon;
}
