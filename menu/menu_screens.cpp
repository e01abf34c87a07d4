/*
 * Runs the menu window's pages in one loop: take the waiting messages, advance a running
 * installation by one step, redraw if something changed, present, sleep. A click becomes a control
 * id through Hit, and Command gives that id its meaning for the current page; on the folder page,
 * keys edit the path or reach Command too. m_installer is set only while an installation is under
 * way, and its presence decides what Tick and Quit do. Code that changes what is visible sets
 * m_dirty, or no redraw follows.
 */
#include "menu/menu_screens.h"

#include <algorithm>
#include <cstdio>

#include "engine/resource/install_names.h"
#include "menu/install_places.h"
#include "menu/menu_actions.h"
#include "menu/space_texts.h"
#include "menu/uninstaller.h"
#include "platform/file_system_info.h"
#include "platform/process_spawn.h"
#include "platform/sjis.h"

namespace fs = std::filesystem;
using namespace menu_layout;

namespace {

constexpr uint32_t kBackground = 0xECE9D8;
constexpr uint32_t kButtonFace = 0xF4F2EA;
constexpr uint32_t kButtonDown = 0xC8C4B4;
constexpr uint32_t kBorder = 0x404040;
constexpr uint32_t kTextColour = 0x000000;
constexpr uint32_t kBarColour = 0x3060C0;
constexpr uint32_t kProblemColour = 0xB00000;

// Place of an uninstall box in m_uninstallBoxes: 1039 gives 0, 1042 gives 3, and 1044, the box for
// everything, gives 4. Only those five ids belong here.
int BoxIndex(int id) { return id == 1044 ? 4 : id - 1039; }

}  // namespace

// Both pictures are decoded once, here. A failed read or decode is only noted in a flag, and Show
// reports it when a page is opened.
CMenuScreens::CMenuScreens(Services services, const CInstallDisc& disc)
    : m_s(services), m_disc(disc), m_canvas(kWidth, kHeight), m_base(places::DefaultBase()) {
  std::string bytes;
  if (m_disc.ReadEntry("inst1.bmp", bytes))
    m_inst1Read = m_inst1.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 1) == kDibOk;
  if (m_disc.ReadEntry("inst2.bmp", bytes))
    m_inst2Read = m_inst2.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 1) == kDibOk;
}

CMenuScreens::~CMenuScreens() = default;

// Returns 1 when no window can be opened, otherwise m_exitStatus. A frameLimit of 0 means no
// limit.
int CMenuScreens::Run(uint64_t frameLimit) {
  const std::string caption = m_disc.listRead(0) ? m_disc.list(0).caption : SJ(install::kTitleUtf8);
  if (!m_s.window.Create(caption, kWidth, kHeight)) {
    std::fprintf(stderr, "kagero_ex_menu: no window could be opened: %s\n", m_s.window.error().c_str());
    return 1;
  }
  m_s.window.Centre();
  m_s.window.Show();
  UpdateSpaceTexts();
  Show(m_s.registry.KeyExists(install::RegistryKey()) ? Page::kInstalled : Page::kNotInstalled);
  while (!m_quit) {
    PlatformMessage msg;
    // m_quit is tested here as well, so messages queued behind a close request are not acted on.
    while (!m_quit && m_s.window.events().PollMessage(msg)) {
      switch (msg.message) {
        case WM_QUIT:
        case WM_CLOSE:
          Quit();
          break;
        case WM_SYSCOMMAND:
          if (msg.wParam == SC_CLOSE) Quit();
          break;
        case WM_LBUTTONDOWN: {
          const Control* c = Hit(m_page, PointParamX(msg.lParam), PointParamY(msg.lParam));
          m_pressed = c ? c->id : 0;
          // The folder list is not in the control table, so Hit gives null over it and the row is
          // worked out by hand.
          if (!c && m_page == Page::kFolder) {
            const int x = PointParamX(msg.lParam), y = PointParamY(msg.lParam);
            if (x >= kFolderList.left && x < kFolderList.right && y >= kFolderList.top && y < kFolderList.bottom) {
              // Rows are 26 pixels high from y = 84: a click at y = 140 gives 56 / 26 = 2, and
              // with a scroll of 3 that is entry 5.
              const size_t row = static_cast<size_t>((y - kFolderList.top) / kFolderRowHeight + m_folderScroll);
              if (row < m_folderNames.size()) {
                // The slash is added only when missing: / and home give /home, /home and a give
                // /home/a.
                if (m_folderText.empty() || m_folderText.back() != '/') m_folderText += '/';
                m_folderText += m_folderNames[row];
                // Refills m_folderNames, so row no longer refers to the entry that was clicked.
                FolderEntries();
              }
            }
          }
          m_dirty = true;
          break;
        }
        case WM_LBUTTONUP: {
          const Control* c = Hit(m_page, PointParamX(msg.lParam), PointParamY(msg.lParam));
          // Taken and cleared before Command, which may change the page. The command runs only
          // when press and release meet the same id, so sliding off a button before letting go
          // calls it off.
          const int pressed = m_pressed;
          m_pressed = 0;
          m_dirty = true;
          if (c && c->id == pressed) Command(c->id);
          break;
        }
        case WM_MOUSEWHEEL:
          if (m_page == Page::kFolder) {
            // A delta of kWheelDelta moves one row, a positive one towards the start. With 12
            // names the scroll stays within 0 to 3; with 9 or fewer it stays 0.
            m_folderScroll = std::clamp(m_folderScroll - WheelDelta(msg.wParam) / kWheelDelta, 0,
                                        std::max(0, static_cast<int>(m_folderNames.size()) - kFolderRows));
            m_dirty = true;
          }
          break;
        case WM_KEYDOWN:
          OnKey(msg.wParam, true);
          break;
        case WM_KEYUP:
          OnKey(msg.wParam, false);
          break;
        default:
          break;
      }
    }
    if (m_quit) break;
    // Comes before drawing, so the frame shows this turn's progress. It may also end the
    // installation and change the page.
    Tick();
    if (m_dirty) Draw();
    const PixelView frame = m_canvas.view();
    const Rect all{0, 0, kWidth, kHeight};
    // A turn without changes still presents, with an empty rectangle as the changed part.
    m_s.window.presenter().Present(frame, m_dirty ? all : Rect{});
    m_dirty = false;
    if (frameLimit && m_s.window.presenter().frameCount() >= frameLimit) break;
    ReapEndedChildren();
    // Copying runs flat out; the menus wait a little between turns.
    m_s.clock.SleepMs(m_installer && m_installer->state() == CInstaller::State::kCopying ? 1 : 15);
  }
  // An installer is still here only when the frame limit ended the loop; Quit has already
  // cancelled and released its own.
  if (m_installer) CancelInstall();
  m_s.window.Destroy();
  return m_exitStatus;
}

void CMenuScreens::Quit() {
  // Quitting while copying cancels the installation first.
  if (m_installer) CancelInstall();
  // Only raises the flag: the rest of the caller still runs, and Run destroys the window once its
  // loop has ended.
  m_quit = true;
}

void CMenuScreens::Show(Page page) {
  m_page = page;
  // Forgotten on a page change because the same id can stand for another control on the new page,
  // and a release there must not set it off.
  m_pressed = 0;
  m_dirty = true;
  if (m_s.trace) m_s.trace->Line("page", PageName(page));
  if (page == Page::kFolder) return;
  // Progress depends on inst2, the other pages that get this far on inst1. The page change stands
  // even when the picture is missing.
  const bool read = page == Page::kProgress ? m_inst2Read : m_inst1Read;
  if (!read) m_s.box.Show("ERROR", SJ("PICT（マスク）アーカイブがありません"), MB_OK | MB_ICONERROR);
}

// On the settings page an id other than 1040 is taken as the start menu box. Elsewhere id has to
// be one that BoxIndex knows.
bool CMenuScreens::Checked(int id) const {
  if (m_page == Page::kSettings) return id == 1040 ? m_desktop : m_startMenu;
  return m_uninstallBoxes[BoxIndex(id)];
}

void CMenuScreens::SetChecked(int id, bool on) {
  if (m_page == Page::kSettings) {
    (id == 1040 ? m_desktop : m_startMenu) = on;
    return;
  }
  m_uninstallBoxes[BoxIndex(id)] = on;
  // Keeps the box for everything in step with the other four: 1044 copies its state to them, and
  // each of them sets it to whether all four are on. With all on, clearing 1040 turns off places 1
  // and 4.
  if (id == 1044) {
    for (int i = 0; i < 4; ++i) m_uninstallBoxes[i] = on;
  } else {
    m_uninstallBoxes[4] = m_uninstallBoxes[0] && m_uninstallBoxes[1] && m_uninstallBoxes[2] && m_uninstallBoxes[3];
  }
}

void CMenuScreens::Command(int id) {
  if (m_s.trace) m_s.trace->Line("command", std::string(PageName(m_page)) + " " + std::to_string(id));
  const Control* control = Find(m_page, id);
  // Check boxes are dealt with here on whichever page they sit, so the cases below handle buttons
  // alone.
  if (control && control->kind == Kind::kCheck) {
    SetChecked(id, !Checked(id));
    return;
  }
  switch (m_page) {
    case Page::kNotInstalled:
      // Without list 1 the compact button is not drawn, but Hit still finds its rectangle, so the
      // condition has to be repeated here.
      if (id == 1026 || (id == 1028 && m_disc.listRead(1))) {
        m_listIndex = id == 1028 ? 1 : 0;
        UpdateSpaceTexts();
        Show(Page::kSettings);
      } else if (id == 1027) {
        Quit();
      }
      break;
    case Page::kInstalled:
      if (id == 1028) LaunchGame();
      if (id == 1029) Show(Page::kUninstall);
      if (id == 1030) Quit();
      break;
    case Page::kSettings:
      if (id == 1023) OpenFolderPage();
      if (id == 1031) StartInstall();
      if (id == 1025) Show(Page::kNotInstalled);
      break;
    case Page::kProgress:
      if (id == 1024) {
        // m_base, the list index and the boxes are left alone, so the settings come back as they
        // were chosen.
        CancelInstall();
        Show(Page::kSettings);
      }
      break;
    case Page::kUninstall:
      if (id == 1038) RunUninstall();
      if (id == 1025) Show(Page::kInstalled);
      break;
    case Page::kFolder:
      if (id == kFolderUp) {
        fs::path p = fs::path(m_folderText).lexically_normal();
        // A trailing slash means an empty last name. /home/a/ becomes /home/a here and /home
        // below; without this step the button would only take the slash away.
        if (p.has_filename() == false) p = p.parent_path();
        m_folderText = p.parent_path().string();
        // A bare name such as abc has an empty parent, so going up from it leads to the root.
        if (m_folderText.empty()) m_folderText = "/";
        FolderEntries();
      } else if (id >= kFolderSlash && id <= kFolderUnderscore) {
        // Indexed by id - kFolderSlash, so the characters have to follow the order of the ids:
        // slash 0, dot 1, dash 2, underscore 3.
        static const char kSymbols[] = "/.-_";
        m_folderText += kSymbols[id - kFolderSlash];
        FolderEntries();
      } else if (id == kFolderOk) {
        const fs::path chosen(m_folderText);
        // A relative path keeps the page and its text for correction. Whether the folder exists is
        // not asked here.
        if (!chosen.is_absolute()) {
          m_s.box.Show("ERROR", SJ("フォルダは / から始まる名前で指定してください。"), MB_OK | MB_ICONERROR);
          break;
        }
        m_base = chosen.lexically_normal();
        // The free space depends on m_base, so the texts are worked out again before the settings
        // page shows them.
        UpdateSpaceTexts();
        Show(Page::kSettings);
      } else if (id == kFolderCancel) {
        Show(Page::kSettings);
      }
      break;
  }
}

void CMenuScreens::OnKey(WPARAM key, bool down) {
  // Followed on every page and for releases too, so it has to come before the return below;
  // otherwise shift would stay on after the key went up.
  if (key == VK_SHIFT) m_shift = down;
  if (!down || m_page != Page::kFolder) return;
  if (key >= 'A' && key <= 'Z') {
    // Letter keys arrive as capitals, so without shift 'G' is moved to 'g'.
    m_folderText += static_cast<char>(m_shift ? key : key - 'A' + 'a');
  } else if (key >= '0' && key <= '9') {
    m_folderText += static_cast<char>(key);
  } else if (key == VK_SPACE) {
    m_folderText += ' ';
  } else if (key == VK_BACK) {
    // A whole UTF-8 character at a time.
    while (!m_folderText.empty() && (static_cast<unsigned char>(m_folderText.back()) & 0xC0) == 0x80)
      m_folderText.pop_back();
    // The loop has dropped the continuation bytes, so this removes the character's first byte: for
    // a three-byte character, two went above and the third goes here.
    if (!m_folderText.empty()) m_folderText.pop_back();
  } else if (key == VK_RETURN) {
    Command(kFolderOk);
    return;
  } else if (key == VK_ESCAPE) {
    Command(kFolderCancel);
    return;
  } else {
    return;
  }
  // Reached by the keys that edit the text, so the list follows each keystroke.
  FolderEntries();
}

void CMenuScreens::OpenFolderPage() {
  // The page edits this copy and m_base changes only on OK, so cancelling has nothing to undo.
  m_folderText = m_base.string();
  FolderEntries();
  Show(Page::kFolder);
}

// Lists the subfolders of the path as typed. A path that cannot be opened, such as a half-typed
// name, gives an empty list without a message, since the error only lands in ec.
void CMenuScreens::FolderEntries() {
  m_folderNames.clear();
  m_folderScroll = 0;
  m_dirty = true;
  std::error_code ec;
  fs::directory_iterator it(fs::path(m_folderText), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    // A failed look at one entry does not end the listing: increment sets ec afresh before the
    // loop tests it. Links to folders are left out.
    if (it->is_directory(ec) && !it->is_symlink(ec)) m_folderNames.push_back(name);
    // The cut comes before the sort, so in a bigger folder these are the first 512 names the
    // directory yields, not the first in the alphabet.
    if (m_folderNames.size() >= 512) break;
  }
  std::sort(m_folderNames.begin(), m_folderNames.end());
}

// The result depends on m_listIndex and m_base, so this has to run again after either changes. If
// the free space cannot be read, the texts are made with 0 after the message.
void CMenuScreens::UpdateSpaceTexts() {
  const int required = m_disc.listRead(m_listIndex) ? m_disc.list(m_listIndex).requiredMb : 0;
  uint64_t freeMb = 0;
  if (auto bytes = FreeBytes(m_base)) {
    // Whole mebibytes, rounded down: 3145727 bytes give 2.
    freeMb = *bytes >> 20;
  } else {
    m_s.box.Show("ERROR", SJ("ディスク容量取得失敗"), MB_OK | MB_ICONERROR);
  }
  m_spaceText = SpaceText(static_cast<uint64_t>(required), freeMb);
  m_requiredText = RequiredText(static_cast<uint64_t>(required));
  m_dirty = true;
}

void CMenuScreens::StartInstall() {
  // Asked again because the registry may have changed since the page was chosen; a key found now
  // leads to the installed page instead of a second installation.
  if (m_s.registry.KeyExists(install::RegistryKey())) {
    Show(Page::kInstalled);
    return;
  }
  auto installer = std::make_unique<CInstaller>(m_disc, m_s.registry, m_s.clock, m_s.shortcuts);
  installer->SetTrace(m_s.trace);
  InstallRequest request;
  request.listIndex = m_listIndex;
  request.base = m_base;
  request.desktopShortcut = m_desktop;
  request.startMenuShortcut = m_startMenu;
  MenuMessage failure;
  std::vector<MenuMessage> warnings;
  if (!installer->Begin(request, failure, warnings)) {
    ShowMessage(m_s.box, failure);
    return;  // the settings stay
  }
  for (const MenuMessage& w : warnings) ShowMessage(m_s.box, w);
  // Handed over only after Begin has succeeded, so a refused start leaves no installer for Tick to
  // step or Quit to cancel.
  m_installer = std::move(installer);
  m_failureShown = false;
  Show(Page::kProgress);
}

// Does nothing without an installer, so it may be called twice. Cancel has to come before reset,
// which destroys the object; the next page is left to the caller.
void CMenuScreens::CancelInstall() {
  if (!m_installer) return;
  m_installer->Cancel();
  m_installer.reset();
  m_dirty = true;
}

// Makes one Step each turn, so messages are handled between steps and the cancel button works
// during copying.
void CMenuScreens::Tick() {
  if (!m_installer) return;
  const int before = m_installer->percent();
  const size_t position = m_installer->position();
  const CInstaller::State state = m_installer->Step(16);
  // Compared with the values from before the step, so a turn that moved neither asks for no
  // redraw.
  if (m_installer->percent() != before || m_installer->position() != position) m_dirty = true;
  // Unlike the command line's run, a waiting installer is kept and stepped again next turn, with
  // its problem shown on the page.
  if (state == CInstaller::State::kWaiting && m_installer->problem() != "") m_dirty = true;
  // A failed installer stays until the player cancels and is stepped each turn, so the flag keeps
  // the message from coming back every time.
  if (state == CInstaller::State::kFailed && !m_failureShown) {
    m_failureShown = true;
    m_dirty = true;
    m_s.box.Show("ERROR",
                 SJ("ファイルをコピーできませんでした。インストールを取り消してください。") + "\n" +
                     sjis::FromUtf8(m_installer->problem()),
                 MB_OK | MB_ICONERROR);
  }
  // Has to be last: EndInstall releases m_installer whether Finish succeeds or not.
  if (state == CInstaller::State::kCopied) EndInstall();
}

void CMenuScreens::EndInstall() {
  MenuMessage failure;
  std::vector<MenuMessage> warnings;
  if (!m_installer->Finish(failure, warnings)) {
    ShowMessage(m_s.box, failure);
    CancelInstall();
    Show(Page::kSettings);
    return;
  }
  m_dirty = true;
  // Drawn while m_installer is still set, as the file names and the percentage come from it. The
  // loop gets no turn of its own until the boxes below have been answered.
  Draw();
  m_s.window.presenter().Present(m_canvas.view(), Rect{0, 0, kWidth, kHeight});  // "100％" before the questions
  for (const MenuMessage& w : warnings) ShowMessage(m_s.box, w);
  // Released without Cancel because the installation is complete; from here Quit finds nothing to
  // cancel.
  m_installer.reset();
  // The test guards the question and the trace line alike, since StartSetupProgram also returns
  // true for a disc without the program.
  if (fs::exists(SetupProgram(m_disc.folder()))) {
    const int answer = m_s.box.Show(SJ("セットアップの確認"),
                                    SJ("ディスクのセットアッププログラムを実行しても宜しいですか？\n\n"
                                       "＊このシステムで本製品を動かすために必要な設定を行います。"),
                                    MB_OKCANCEL | MB_ICONINFORMATION);
    if (answer == IDOK && StartSetupProgram(m_disc.folder(), m_s.box) && m_s.trace)
      m_s.trace->Line("setup", "started " + SetupProgram(m_disc.folder()).string());
  }
  Show(Page::kInstalled);
  const fs::path readme = m_disc.folder() / "readme.txt";
  std::error_code ec;
  // Left out when headless, and the result is not looked at: the installation does not depend on
  // the text being opened.
  if (fs::is_regular_file(readme, ec) && !m_s.window.IsHeadless())
    SpawnDetached("xdg-open", {readme.string()}, "", true);
}

void CMenuScreens::LaunchGame() {
  MenuMessage failure;
  const std::string program = InstalledProgram(m_s.registry, &m_disc, failure);
  if (program.empty()) {
    ShowMessage(m_s.box, failure);
    return;
  }
  std::string error;
  if (m_s.trace) m_s.trace->Line("play", program);
  if (!StartGame(program, {}, m_s.mutex, error))
    m_s.box.Show("ERROR", SJ("ゲームを起動できませんでした。") + "\n" + sjis::FromUtf8(error), MB_OK | MB_ICONERROR);
  // The menu ends after a failed start too: StartGame had already closed the mutex, so staying
  // open would mean a menu running without it.
  Quit();
}

void CMenuScreens::RunUninstall() {
  UninstallOptions options;
  // Place 4 is not read, because SetChecked has already passed the box for everything on to these
  // four.
  options.gameData = m_uninstallBoxes[0];
  options.systemData = m_uninstallBoxes[1];
  options.readRecord = m_uninstallBoxes[2];
  options.saveData = m_uninstallBoxes[3];
  if (options.any()) {
    MenuMessage failure;
    // Same rule as in RunUninstallCommand: a recorded type of 1 picks list 1, another value list
    // 0, and null means there is no list to fall back on.
    const InstallList* fallback = nullptr;
    if (auto type = m_s.registry.GetDword(install::RegistryKey(), install::kInstallType))
      if (m_disc.listRead(*type == 1 ? 1 : 0)) fallback = &m_disc.list(*type == 1 ? 1 : 0);
    UninstallReport report = Uninstall(m_s.registry, m_s.shortcuts, options, fallback, failure);
    // A removal that did not finish returns to the page with its boxes as they were; otherwise the
    // menu ends below.
    if (!report.done) {
      ShowMessage(m_s.box, failure);
      return;
    }
    if (m_s.trace)
      for (const std::string& r : report.removed) m_s.trace->Line("removed", r);
    if (report.folderRefused)
      m_s.box.Show(SJ("アンインストール"),
                   SJ("インストール先にインストールの記録がないため、フォルダ内のファイルは削除しませんでした。"),
                   MB_OK | MB_ICONWARNING);
  }
  m_s.box.Show(SJ("アンインストール"), SJ("ゲームの削除が終了しました"), MB_OK);
  Quit();
}

void CMenuScreens::DrawPicture(const CDIB& picture, const Rect& place) {
  // White goes down first, so a picture smaller than its place, or one with no width, still leaves
  // a filled box. The frame comes last and covers the picture's edge.
  m_canvas.Fill(place, 0xFFFFFF);
  if (picture.width() > 0) m_canvas.Picture(picture, place);
  m_canvas.Frame(place, kBorder);
}

void CMenuScreens::DrawControls(Page page) {
  for (const Control& c : Controls(page)) {
    if (page == Page::kNotInstalled && c.id == 1028 && !m_disc.listRead(1)) continue;
    const std::string label = SJ(c.labelUtf8);
    if (c.kind == Kind::kButton) {
      m_canvas.Fill(c.rect, m_pressed == c.id ? kButtonDown : kButtonFace);
      m_canvas.Frame(c.rect, kBorder);
      const int w = m_canvas.TextWidth(label);
      // Centres the label but starts at least 4 pixels in: on a 40-pixel button a 16-pixel label
      // starts at 12, while a 60-pixel one would start at -10 and is put at 4 and cut on the
      // right.
      const int x = c.rect.left + std::max(4, (c.rect.right - c.rect.left - w) / 2);
      m_canvas.Text(x, (c.rect.top + c.rect.bottom) / 2 - 8, label, kTextColour, 16, c.rect.right - 2);
    } else {
      const Rect box{c.rect.left, c.rect.top + 3, c.rect.left + 16, c.rect.top + 19};
      m_canvas.Fill(box, 0xFFFFFF);
      m_canvas.Frame(box, kBorder);
      // The mark is the 16-pixel box less 4 on each side, an 8-pixel square.
      if (Checked(c.id)) m_canvas.Fill({box.left + 4, box.top + 4, box.right - 4, box.bottom - 4}, kTextColour);
      m_canvas.Text(c.rect.left + 24, c.rect.top + 3, label, kTextColour, 16, c.rect.right);
    }
  }
}

// Paints the whole canvas anew from the current state, so nothing of the former page has to be
// erased singly. The controls go on last, over the page's own parts.
void CMenuScreens::Draw() {
  m_canvas.Fill({0, 0, kWidth, kHeight}, kBackground);
  switch (m_page) {
    case Page::kNotInstalled:
    case Page::kInstalled:
    case Page::kUninstall:
      DrawPicture(m_inst1, kPicture);
      break;
    case Page::kSettings: {
      m_canvas.Text(20, 20, SJ("インストール先"), kTextColour);
      m_canvas.Fill(kPathBox, 0xFFFFFF);
      m_canvas.Frame(kPathBox, kBorder);
      m_canvas.TextUtf8(kPathBox.left + 4, kPathBox.top + 5, places::InstallFolder(m_base), kTextColour, 16,
                        kPathBox.right - 4);
      m_canvas.Text(20, 170, m_spaceText, kTextColour);
      m_canvas.Text(20, 196, m_requiredText, kTextColour);
      break;
    }
    case Page::kProgress: {
      DrawPicture(m_inst2, kProgressPicture);
      if (m_installer) {
        m_canvas.TextUtf8(20, 318, m_installer->source(), kTextColour, 14, kWidth - 20);
        m_canvas.TextUtf8(20, 336, m_installer->destination(), kTextColour, 14, kWidth - 20);
        const CInstaller::State st = m_installer->state();
        if (st == CInstaller::State::kWaiting || st == CInstaller::State::kFailed)
          m_canvas.TextUtf8(20, 354, m_installer->problem(), kProblemColour, 14, kWidth - 20);
      }
      const int percent = m_installer ? m_installer->percent() : 100;
      m_canvas.Fill(kProgressBar, 0xFFFFFF);
      // Multiplied before dividing, since percent / 100 in integers would be 0 until the end: the
      // 520-pixel bar at 25 percent is 130 wide.
      m_canvas.Fill({kProgressBar.left, kProgressBar.top,
                     kProgressBar.left + (kProgressBar.right - kProgressBar.left) * percent / 100, kProgressBar.bottom},
                    kBarColour);
      m_canvas.Frame(kProgressBar, kBorder);
      m_canvas.Text(kProgressBar.right + 12, kProgressBar.top + 2, std::to_string(percent) + SJ("％"), kTextColour);
      break;
    }
    case Page::kFolder: {
      m_canvas.Text(20, 20, SJ("インストール先のフォルダを選択してください"), kTextColour);
      m_canvas.Fill(kPathBox, 0xFFFFFF);
      m_canvas.Frame(kPathBox, kBorder);
      // For a text too long for the box this is the x after the last character that fitted, so the
      // caret stays inside.
      const int end =
          m_canvas.TextUtf8(kPathBox.left + 4, kPathBox.top + 5, m_folderText, kTextColour, 16, kPathBox.right - 4);
      m_canvas.Fill({end + 1, kPathBox.top + 4, end + 2, kPathBox.bottom - 4}, kTextColour);  // the caret
      m_canvas.Fill(kFolderList, 0xFFFFFF);
      m_canvas.Frame(kFolderList, kBorder);
      for (int row = 0; row < kFolderRows; ++row) {
        // Row 0 shows entry m_folderScroll. Run works out the clicked entry by the same sum, so
        // the two have to change together.
        const size_t i = static_cast<size_t>(row + m_folderScroll);
        if (i >= m_folderNames.size()) break;
        m_canvas.TextUtf8(kFolderList.left + 8, kFolderList.top + row * kFolderRowHeight + 5, m_folderNames[i] + "/",
                          kTextColour, 16, kFolderList.right - 4);
      }
      break;
    }
  }
  DrawControls(m_page);
}
