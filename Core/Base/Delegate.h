/*
 * Wraps a free function, or an object with one of its member functions, behind an abstract Invoke,
 * with one base template per argument count from zero to two. Callers hold the base in a
 * RefCountedPtr and go through CallDelegate, which accepts an empty handle. GetObject and
 * GetMethod together form an identity, so two delegates can be compared without knowing their
 * concrete types. Member delegates keep a plain pointer to their target, which must outlive the
 * last call.
 */
#pragma once
// Delegates: callable objects for draw hooks, hit-test events and play and dialog callbacks.

#include "Core/Base/RefCountedPtr.h"

#include <cstdint>
#include <cstring>

namespace base {

namespace detail {
// A stable value for a member-function pointer, equal for equal pointers. Member pointers are
// not addresses on every ABI, so their bytes are hashed instead of being cast.
template <class Method>
std::uintptr_t MethodKey(const Method& method) {
    // Copying the raw bytes covers whatever the ABI stores in a member pointer, whatever its size.
    unsigned char bytes[sizeof(Method)];
    std::memcpy(bytes, &method, sizeof(Method));
    // Each byte is mixed in by xor and then multiplied, so the order of the bytes counts as well
    // as their values. The unsigned product wraps on overflow, which is well defined.
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    // Where uintptr_t has 32 bits, only the low half of the hash remains.
    return static_cast<std::uintptr_t>(hash);
}
}  // namespace detail

template <class R>
class Delegate0 {
public:
    // The target object (a member delegate's object, a free function's address).
    virtual const void* GetObject() const = 0;
    // A key for the member function; 0 for a free function.
    virtual std::uintptr_t GetMethod() const = 0;
    // Lets a concrete delegate be deleted through a pointer to this base.
    virtual ~Delegate0() = default;
    virtual R Invoke() = 0;
};

// The result type comes last: Delegate1<int, bool> takes an int and returns a bool.
template <class A1, class R>
class Delegate1 {
public:
    virtual const void* GetObject() const = 0;
    virtual std::uintptr_t GetMethod() const = 0;
    virtual ~Delegate1() = default;
    virtual R Invoke(A1 a1) = 0;
};

template <class A1, class A2, class R>
class Delegate2 {
public:
    virtual const void* GetObject() const = 0;
    virtual std::uintptr_t GetMethod() const = 0;
    virtual ~Delegate2() = default;
    virtual R Invoke(A1 a1, A2 a2) = 0;
};

template <class A1, class R>
class StaticDelegate1 : public Delegate1<A1, R> {
public:
    using Function = R (*)(A1);
    explicit StaticDelegate1(Function function) : mFunction(function) {}
    // The function's address stands in for the object, so two delegates over the same function
    // have the same identity even though their method key is 0.
    const void* GetObject() const override { return reinterpret_cast<const void*>(mFunction); }
    std::uintptr_t GetMethod() const override { return 0; }
    R Invoke(A1 a1) override { return mFunction(a1); }

private:
    Function mFunction;
};

template <class A1, class A2, class R>
class StaticDelegate2 : public Delegate2<A1, A2, R> {
public:
    using Function = R (*)(A1, A2);
    explicit StaticDelegate2(Function function) : mFunction(function) {}
    const void* GetObject() const override { return reinterpret_cast<const void*>(mFunction); }
    std::uintptr_t GetMethod() const override { return 0; }
    R Invoke(A1 a1, A2 a2) override { return mFunction(a1, a2); }

private:
    Function mFunction;
};

template <class T, class R>
class MemberDelegate0 : public Delegate0<R> {
public:
    using Method = R (T::*)();
    MemberDelegate0(T* object, Method method) : mObject(object), mMethod(method) {}
    // This is the address of the T part of the target. Under multiple inheritance, delegates made
    // through different base types can report different addresses for one object.
    const void* GetObject() const override { return mObject; }
    std::uintptr_t GetMethod() const override { return detail::MethodKey(mMethod); }
    // A virtual method is dispatched on the target's dynamic type, so an override runs even when
    // the pointer names the base method.
    R Invoke() override { return (mObject->*mMethod)(); }

private:
    // Not owned: destroying the delegate leaves the target alone.
    T* mObject;
    Method mMethod;
};

template <class T, class A1, class R>
class MemberDelegate1 : public Delegate1<A1, R> {
public:
    using Method = R (T::*)(A1);
    MemberDelegate1(T* object, Method method) : mObject(object), mMethod(method) {}
    const void* GetObject() const override { return mObject; }
    std::uintptr_t GetMethod() const override { return detail::MethodKey(mMethod); }
    R Invoke(A1 a1) override { return (mObject->*mMethod)(a1); }

private:
    T* mObject;
    Method mMethod;
};

template <class T, class A1, class A2, class R>
class MemberDelegate2 : public Delegate2<A1, A2, R> {
public:
    using Method = R (T::*)(A1, A2);
    MemberDelegate2(T* object, Method method) : mObject(object), mMethod(method) {}
    const void* GetObject() const override { return mObject; }
    std::uintptr_t GetMethod() const override { return detail::MethodKey(mMethod); }
    R Invoke(A1 a1, A2 a2) override { return (mObject->*mMethod)(a1, a2); }

private:
    T* mObject;
    Method mMethod;
};

// Invokes the delegate a handle holds; an empty handle does nothing (and gives R's default).
template <class R>
R CallDelegate(const RefCountedPtr<Delegate0<R>>& handle) {
    if (handle) return handle->Invoke();
    // Also valid when R is void, so one template serves both kinds of delegate.
    return R();
}

// B1 is deduced apart from A1, so an int can be passed to a delegate that takes a float; sharing
// one parameter would make the two deductions conflict. The cast forwards the argument with its
// value category kept.
template <class A1, class R, class B1>
R CallDelegate(const RefCountedPtr<Delegate1<A1, R>>& handle, B1&& a1) {
    if (handle) return handle->Invoke(static_cast<B1&&>(a1));
    return R();
}

template <class A1, class A2, class R, class B1, class B2>
R CallDelegate(const RefCountedPtr<Delegate2<A1, A2, R>>& handle, B1&& a1, B2&& a2) {
    if (handle) return handle->Invoke(static_cast<B1&&>(a1), static_cast<B2&&>(a2));
    return R();
}

}  // namespace base
