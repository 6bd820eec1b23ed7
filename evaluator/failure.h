// Run-time failures inside the evaluator. They are thrown as exceptions inside the module and
// become result texts at its edges: "错误：" followed by the message in the pipeline, or a
// function's own prefix followed by the message. No exception ever leaves EvaluateExpression.
#pragma once

#include <stdexcept>
#include <string>

namespace 计算 {

class RuntimeFailure : public std::exception {
  public:
    explicit RuntimeFailure(std::u16string message) : message_(std::move(message)) {}
    const std::u16string &message() const { return message_; }
    const char *what() const noexcept override { return "evaluator run-time failure"; }

  private:
    std::u16string message_;
};

// The runtime's failures that calculator lines can meet.
[[noreturn]] inline void ThrowOverflow() {
    throw RuntimeFailure(u"溢出");
}
[[noreturn]] inline void ThrowDivisionByZero() {
    throw RuntimeFailure(u"除数为零");
}
[[noreturn]] inline void ThrowInvalidCall() {
    throw RuntimeFailure(u"无效的过程调用或参数");
}
[[noreturn]] inline void ThrowTypeMismatch() {
    throw RuntimeFailure(u"类型不匹配");
}
[[noreturn]] inline void ThrowSubscriptOutOfRange() {
    throw RuntimeFailure(u"下标越界");
}
[[noreturn]] inline void ThrowOutOfStack() {
    throw RuntimeFailure(u"堆栈空间溢出");
}

} // namespace 计算
