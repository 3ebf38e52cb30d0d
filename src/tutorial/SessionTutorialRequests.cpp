/*
 * Hands the arguments of each call, unchanged, to the session together with the proxy function
 * that is to send them. No result comes back here, so a caller cannot tell from the call whether
 * the server accepted it.
 */
#include "tutorial/SessionTutorialRequests.h"

#include "session/Session.h"

void CSessionTutorialRequests::TutorialEnd(uint8_t tutorial) {
  ServerSession().SendRequestWhenUnlocked(&C2GS::Proxy::RQ_TutorialEnd, tutorial);
}

void CSessionTutorialRequests::ChangeTutorialStatus(uint8_t tutorial, uint8_t status) {
  ServerSession().SendRequestWhenUnlocked(&C2GS::Proxy::RQ_ChangeTutorialStatus, tutorial, status);
}

void CSessionTutorialRequests::StartPVEBattle(uint8_t kind, uint16_t campaign, uint16_t mission) {
  ServerSession().SendRequestWhenUnlocked(&C2GS::Proxy::RQ_StartPVEBattle, kind, campaign, mission);
}

void CSessionTutorialRequests::TutorialSetNation(uint16_t nation) {
  ServerSession().SendRequestWhenUnlocked(&C2GS::Proxy::RQ_TutorialSetNation, nation);
}
