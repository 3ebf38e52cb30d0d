#pragma once

#include <cstdint>

#include "data/records/ClanRecords.h"
#include "panels/kit/GuardedRequest.h"

// The alliance war rewards a player claims, one after another, in this order: the member's
// season reward, the clan's (its master only), the member's reward of the last war.
enum class eWarClaim : uint8_t { None, MemberSeason, Clan, Member };

// The next claim outstanding; None without an own record (nothing can be claimed for it).
eWarClaim NextWarClaim(const _sClanMemberInfo* me, const _sClan_ATW_Info& clan);
// The request of a claim (None: an empty request).
ISession::GameRequest WarClaimRequest(eWarClaim claim);

// The stamp frame of a war result: 1 victory, 2 draw, 3 lose, any other disqualified.
const char* WarResultStamp(uint8_t result);
