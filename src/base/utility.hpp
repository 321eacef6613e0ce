// What the C++ standard library's <utility> and <type_traits> would give the code
// that both programs share, written out for a build without that library: moving,
// exchanging, the smaller and the larger of two values, and the one test of types
// the containers need.
#pragma once

#include <stddef.h>

namespace base {

template <typename T>
struct WithoutReference {
  using Type = T;
};
template <typename T>
struct WithoutReference<T&> {
  using Type = T;
};
template <typename T>
struct WithoutReference<T&&> {
  using Type = T;
};

/// `value` as an rvalue, to be moved from.
template <typename T>
constexpr typename WithoutReference<T>::Type&& Move(T&& value) noexcept {
  return static_cast<typename WithoutReference<T>::Type&&>(value);
}

/// Gives `target` the value `replacement` and returns the value it held.
template <typename T, typename U = T>
constexpr T Exchange(T& target, U&& replacement) {
  T old = Move(target);
  target = static_cast<U&&>(replacement);
  return old;
}

/// More elements than any object can hold: no size reaches it. Where g++ cannot
/// see that, its checks of the sizes of copies (-Wstringop-overflow) take a wrap
/// of `size + n` for a copy of the whole address space.
inline constexpr size_t kMoreThanAnyObject = static_cast<size_t>(-1) / 2;

/// Tells the compiler that `size` is below kMoreThanAnyObject, as every size is.
constexpr void NoObjectIsLarger(size_t size) {
  if (size >= kMoreThanAnyObject) __builtin_unreachable();
}

template <typename T>
constexpr const T& Min(const T& a, const T& b) {
  return b < a ? b : a;
}
template <typename T>
constexpr const T& Max(const T& a, const T& b) {
  return a < b ? b : a;
}

namespace detail {
template <typename To>
void TakeImplicitly(To);
template <typename T>
using ArrayPointer = T (*)[];
template <typename Pointer>
struct Pointee;
template <typename T>
struct Pointee<T*> {
  using Type = T;
};
}  // namespace detail

/// True when a `From` converts to a `To` without a cast.
template <typename From, typename To>
concept ConvertsTo = requires(From from) {
  detail::TakeImplicitly<To>(from);
};

/// True for a pointer to elements that are `T`s, at most more const: an array of a
/// type derived from `T` is no array of `T`.
template <typename Pointer, typename T>
concept PointsToElementsOf =
    ConvertsTo<detail::ArrayPointer<typename detail::Pointee<Pointer>::Type>, detail::ArrayPointer<T>>;

/// True for a contiguous range of `T`s, as a view may stand for: `data()` gives
/// pointers to its elements, `size()` their count.
template <typename Range, typename T>
concept ContiguousOf = requires(Range& range) {
  { range.size() } -> ConvertsTo<size_t>;
  { range.data() } -> PointsToElementsOf<T>;
};

}  // namespace base
