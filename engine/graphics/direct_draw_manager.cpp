/*
 * Decides the format code that new surfaces are made in and keeps a list of pointers to surfaces
 * owned elsewhere. Init comes first, then CreatePrimary, which takes the code from the display's
 * format; while the code is still kFormatNone, CreateSurface and LoadImageSurface make plain
 * 24-bit images. A list entry and the surface's back pointer are set and cleared together, so
 * whichever side is destroyed first detaches itself from the other.
 */
#include "engine/graphics/direct_draw_manager.h"

#include <algorithm>

#include "engine/log/engine_log.h"

CDirectDrawManager::~CDirectDrawManager() { ForgetAll(); }

int CDirectDrawManager::Init(HWND window, int gdiOnly) {
  EngineLog().Printf("CDirectDrawManager::Init()");
  ForgetAll();
  m_initialised = 0;
  // The GDI-only path leaves m_initialised at 0, so CreatePrimary refuses afterwards; an earlier
  // format code is kept.
  if (gdiOnly == 1) {
    m_gdiOnly = 1;
    return 1;
  }
  m_gdiOnly = 0;
  m_window = window;
  m_initialised = 1;
  return 0;
}

int CDirectDrawManager::CreatePrimary(CDirectDrawSurface& surface) {
  if (surface.hasSurface() || !hasDirectDraw()) return 1;
  m_formatCode = ClassifyPixelFormat(m_display, m_gdiOnly);
  surface.MakePrimary(m_formatCode);
  Add(surface);
  return 0;
}

int CDirectDrawManager::CreateSurface(CDirectDrawSurface& surface, int width, int height, int caps) {
  int r = surface.Create(width, height, caps, m_formatCode);
  if (r == 0) Add(surface);
  return r;
}

int CDirectDrawManager::LoadImageSurface(CDirectDrawSurface& surface, const std::string& name, int caps,
                                         CArcReader* archive) {
  int r = surface.LoadImage(name, caps, m_formatCode, archive);
  if (r == 0) {
    Add(surface);
    surface.ClearDirty();
  }
  return r;
}

int CDirectDrawManager::Reload() {
  if (m_formatCode == kFormatNone) return 0;
  EngineLog().Printf("CDirectDrawManager::Reload");
  return 0;
}

int CDirectDrawManager::CheckLost() {
  if (m_formatCode == kFormatNone) return 0;
  EngineLog().Printf("check surface lost");
  return 0;
}

void CDirectDrawManager::Add(CDirectDrawSurface& surface) {
  // The other manager's Forget nulls the back pointer, so it has to run before this manager is
  // stored.
  if (surface.m_manager && surface.m_manager != this) surface.m_manager->Forget(surface);
  surface.m_manager = this;
  if (std::find(m_surfaces.begin(), m_surfaces.end(), &surface) == m_surfaces.end()) m_surfaces.push_back(&surface);
}

void CDirectDrawManager::Forget(CDirectDrawSurface& surface) {
  auto it = std::find(m_surfaces.begin(), m_surfaces.end(), &surface);
  if (it == m_surfaces.end()) return;
  m_surfaces.erase(it);
  surface.m_manager = nullptr;
}

void CDirectDrawManager::ForgetAll() {
  for (CDirectDrawSurface* s : m_surfaces) s->m_manager = nullptr;
  m_surfaces.clear();
}
