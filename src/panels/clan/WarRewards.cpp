/*
 * Works out which alliance war reward to claim next, gives the matching server request, and picks
 * the stamp image of a war result. A caller passes the claim from NextWarClaim to WarClaimRequest;
 * both work only from their arguments and keep no state.
 */
#include "panels/clan/WarRewards.h"

#include "protocol/C2GS.h"

eWarClaim NextWarClaim(const _sClanMemberInfo* me, const _sClan_ATW_Info& clan) {
  if (me == nullptr) return eWarClaim::None;
  if (!me->WarPrevSeasonRewardTaken) return eWarClaim::MemberSeason;
  // Only grade 0 is offered the clan's reward; other grades fall through to the member's own, so
  // an untaken clan reward does not hold them up.
  if (me->Grade == 0 && !clan.ClanRewardTaken) return eWarClaim::Clan;
  if (!me->WarPrevRewardTaken) return eWarClaim::Member;
  return eWarClaim::None;
}

ISession::GameRequest WarClaimRequest(eWarClaim claim) {
  switch (claim) {
    case eWarClaim::MemberSeason: return GameRequestOf(&C2GS::Proxy::RQ_ATW_MemberSeasonReward);
    case eWarClaim::Clan: return GameRequestOf(&C2GS::Proxy::RQ_ATW_ClanReward);
    case eWarClaim::Member: return GameRequestOf(&C2GS::Proxy::RQ_ATW_MemberReward);
    default: return {};
  }
}

const char* WarResultStamp(uint8_t result) {
  switch (result) {
    case 1: return "image_basecamp_ui_battlelist_alliancetotalwar_stamp_victory.png";
    case 2: return "image_basecamp_ui_battlelist_alliancetotalwar_stamp_draw.png";
    case 3: return "image_basecamp_ui_battlelist_alliancetotalwar_stamp_lose.png";
    default: return "image_basecamp_ui_battlelist_alliancetotalwar_stamp_disqualified.png";
  }
}
