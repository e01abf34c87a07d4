#pragma once
// A message box that also puts each message into the run trace ("message-box CAPTION: TEXT").
#include "engine/log/trace_log.h"
#include "platform/message_box.h"

class CTracedMessageBox final : public IMessageBox {
 public:
  CTracedMessageBox(IMessageBox& inner, CTraceLog& trace) : m_inner(inner), m_trace(trace) {}
  int Show(std::string_view captionSjis, std::string_view textSjis, unsigned flags) override {
    m_trace.LineSjis("message-box", std::string(captionSjis) + ": " + std::string(textSjis));
    return m_inner.Show(captionSjis, textSjis, flags);
  }

 private:
  IMessageBox& m_inner;
  CTraceLog& m_trace;
};
