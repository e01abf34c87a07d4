/*
 * Builds the task name from the class name and the bracketed description.
 */
#include "game/debug/viewer.h"

#include "platform/sjis.h"

CViewer::CViewer(const std::string& className, const std::string& descriptionSjis, std::string titleSjis)
    : m_title(std::move(titleSjis)) {
  name = className + "::" + SJ("【") + descriptionSjis + SJ("】");
}
