#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace engine {

// A node whose children show only where its stencil node has drawn (or, inverted, only where
// it has not); stencil pixels at or below the alpha threshold count as not drawn, except at the
// default threshold 1, where every drawn pixel counts. The stencil is not a child: it is
// retained, takes part in the clipping node's lifecycle (so its actions run) and is visited
// before the children. Nothing is drawn headlessly; the settings are kept for tests.
class ClippingNode : public Node {
 public:
  static ClippingNode* create();
  static ClippingNode* create(Node* stencil);
  bool init() override;
  bool init(Node* stencil);

  void setStencil(Node* stencil);
  Node* getStencil() const { return stencil_.get(); }
  void setInverted(bool inverted) { inverted_ = inverted; }
  bool isInverted() const { return inverted_; }
  void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
  float getAlphaThreshold() const { return alphaThreshold_; }

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;
  void cleanup() override;
  void visit() override;

  void appendDumpDetails(std::string& line) const override;

 private:
  RefPtr<Node> stencil_;
  bool inverted_ = false;
  float alphaThreshold_ = 1;
};

}  // namespace engine
