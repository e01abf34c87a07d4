// The system channels take the options' volumes: each kind its own level, the master on all.
#include "game/system_sounds.h"

#include <gtest/gtest.h>

#include "engine/log/game_error_log.h"
#include "engine/resource/resource_manager.h"
#include "engine/sound/sound_manager.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "game/script/state/game_options.h"
#include "platform/audio/null_audio_device.h"
#include "platform/clock.h"
#include "platform/message_box.h"

TEST(SystemSounds, EachKindTakesItsOwnLevelAndTheMasterOnTop) {
  CVirtualClock clock;
  CNullAudioDevice device;
  CSoundManager manager;
  manager.Initialize(&device, clock);
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CHeadlessMessageBox box;
  CGameErrorLog log;
  CResourceManager resources(&log, &box);
  CSystemSounds sounds(host, manager, clock, resources);
  COptionBlock o;
  o[15] = 9;  // master full
  o[16] = 5;  // music -1250
  o[18] = 0;  // effects silent
  o[17] = 8;  // the rest -250
  o[11] = 1;  // and muted
  // The block is handed over by pointer and must outlive its use: the later write to o[15] takes
  // effect through ApplyVolumes alone, without a second SetOptions.
  sounds.SetOptions(&o);
  sounds.ApplyVolumes();
  struct Case {
    int channel, category;
  };
  for (const Case& c :
       {Case{0, -1250}, Case{1, -1250}, Case{2, -10000}, Case{4, -10000}, Case{5, -250}, Case{14, -250}}) {
    // Channels 5 and 14 still report -250 although o[11] is 1, so the mute does not show in the
    // category volume. Master level 9 gives 0, which lowers nothing.
    EXPECT_EQ(sounds.channel(c.channel).categoryVolume(), c.category) << c.channel;
    EXPECT_EQ(sounds.channel(c.channel).masterVolume(), 0) << c.channel;
  }
  o[15] = 0;
  sounds.ApplyVolumes();
  // Channels 3 and 9 were not in the table above, so the master is also checked beyond it.
  for (int ch : {0, 3, 9}) EXPECT_EQ(sounds.channel(ch).masterVolume(), CSoundProcess::MasterLevelVolume(0)) << ch;
  manager.Shutdown();
}
