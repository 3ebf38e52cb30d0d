// The mock game server's answers to the options family's requests.
#include <string>

#include "devserver/MockGameServer.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"

namespace devserver {
namespace {

constexpr Net::HostID kClient = Net::HostID_Server;  // the proxies' receiver, unused by the host
constexpr int32_t kUnknownCoupon = 8;
constexpr int32_t kCouponUsed = 9;

}  // namespace

void MockGameServer::SetOptionPlays() {
  SetAnswer(C2GS::Rmi_RQ_UseCoupon, ForPlayer([](Turn& t) {
              const std::string code = t.First<std::string>();
              // The code is compared before the used flag, so a wrong code is reported as unknown
              // even after the coupon has been spent. Zero means the coupon can be paid.
              const int32_t error = code != kMockCouponCode ? kUnknownCoupon
                                    : t.player.couponUsed   ? kCouponUsed
                                                            : 0;
              if (error != 0) {
                // A refusal has its own reply message here and leaves couponUsed as it was.
                t.Send([&](GS2C::Proxy& p, Net::RmiContext& c) { p.RS_UseCouponError(kClient, c, error); });
                return;
              }
              // Set only once both checks have passed, so a mistyped code does not use up the
              // coupon.
              t.player.couponUsed = true;
              t.Send([&](GS2C::Proxy& p, Net::RmiContext& c) {
                p.RS_UseCoupon(kClient, c, std::string(kMockCouponReward));
              });
            }));
}

}  // namespace devserver
