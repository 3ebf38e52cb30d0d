#include "net/runtime/ThreadReferrer.h"

#include <cstdio>

namespace Net {

void IThreadReferrer::CreateReferrerHeart() {
  m_netCoreHeart = CReferrerHeartPtr(new CReferrerHeart);
  m_netCoreHeartWeak = m_netCoreHeart;
}

void IThreadReferrer::ReleaseReferrerHeart() { m_netCoreHeart.reset(); }

void IThreadReferrer::TryGetReferrerHeart(CReferrerHeartPtr& out) const {
  out = m_netCoreHeartWeak.lock();
}

void IThreadReferrer::WakeSendIssuing() {
  if (const RefCount<CIoWakeup> wakeup = m_sendWakeup.load()) wakeup->Signal();
}

void IThreadReferrer::PrintDebugInfo(int indent) const {
  for (const std::string& line : m_descriptionLines) {
    std::printf("%*s%s\n", indent, "", line.c_str());
  }
}

}  // namespace Net
