// A read-only walk over a list the engine owns, item by item as raw pointers: callers see the
// items, not how they are stored, and cannot take ownership of them. `for (auto& c : list)`
// reads `c` as a `T* const&` that lives as long as the loop's iterator.
#pragma once
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace tidy {

template <class T>
class PtrRange {
  public:
    class iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T* const&;

        iterator() = default;
        explicit iterator(const std::unique_ptr<T>* p) : p_(p) {}
        T* const& operator*() const {
            current_ = p_->get();
            return current_;
        }
        iterator& operator++() {
            ++p_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++p_;
            return old;
        }
        bool operator==(const iterator& o) const { return p_ == o.p_; }

      private:
        const std::unique_ptr<T>* p_ = nullptr;
        mutable T* current_ = nullptr;
    };

    explicit PtrRange(const std::vector<std::unique_ptr<T>>& items)
        : begin_(items.data()), end_(items.data() + items.size()) {}
    iterator begin() const { return iterator(begin_); }
    iterator end() const { return iterator(end_); }
    size_t size() const { return static_cast<size_t>(end_ - begin_); }
    bool empty() const { return begin_ == end_; }
    T* operator[](size_t i) const { return begin_[i].get(); }

  private:
    const std::unique_ptr<T>* begin_;
    const std::unique_ptr<T>* end_;
};

}  // namespace tidy
