#pragma once
// Message boxes and title-bar lines that also go to the run trace.
#include <string_view>

#include "engine/log/trace_log.h"
#include "platform/message_box.h"
#include "platform/window_title.h"

class CTracingMessageBox final : public IMessageBox {
 public:
  CTracingMessageBox(IMessageBox& box, CTraceLog& trace) : m_box(box), m_trace(trace) {}
  int Show(std::string_view captionSjis, std::string_view textSjis, unsigned flags) override;

 private:
  IMessageBox& m_box;
  CTraceLog& m_trace;
};

// The error log's title-bar target: each line goes to the window's title and to the trace.
class CTracingTitle final : public IWindowTitle {
 public:
  CTracingTitle(IWindowTitle& window, CTraceLog& trace) : m_window(window), m_trace(trace) {}
  void SetTitleText(std::string_view textSjis) override;

 private:
  IWindowTitle& m_window;
  CTraceLog& m_trace;
};
