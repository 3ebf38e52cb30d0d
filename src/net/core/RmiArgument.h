#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace Net {

// Lends a stub the variable one argument of a received call is read into, from a stock kept per
// thread and per type, so that a map or array argument keeps its storage from one call to the
// next instead of allocating it again for every call. The reader replaces the content. A call
// that arrives while another one holds the variable (a handler that pumps the user work queue)
// borrows a second one.
template <class T>
class CRmiArgument {
 public:
  CRmiArgument() {
    std::vector<std::unique_ptr<T>>& stock = Stock();
    if (stock.empty()) {
      m_value = std::make_unique<T>();
    } else {
      m_value = std::move(stock.back());
      stock.pop_back();
    }
  }
  ~CRmiArgument() { Stock().push_back(std::move(m_value)); }
  CRmiArgument(const CRmiArgument&) = delete;
  CRmiArgument& operator=(const CRmiArgument&) = delete;

  T& Get() { return *m_value; }

 private:
  static std::vector<std::unique_ptr<T>>& Stock() {
    thread_local std::vector<std::unique_ptr<T>> stock;
    return stock;
  }

  std::unique_ptr<T> m_value;
};

}  // namespace Net
