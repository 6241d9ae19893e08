// The step kinds of a day: each kind's class name is the name its view releases it by.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "game/queue/step.h"

namespace Touch {
class Data;
namespace Date {
class Base;
}
namespace NPC {
class Base;
}
namespace Betray {
class Base;
}
}  // namespace Touch

namespace Action::Helper {

#define STEP_KIND(T)       \
  class T : public iData { \
   public:                 \
    void Do() override;    \
    ACTION_KIND(T)

STEP_KIND(InfoMessage)
std::string text;
};
STEP_KIND(OpenStore)
}
;
STEP_KIND(Config)
}
;
STEP_KIND(SaveUI)
}
;
STEP_KIND(LoadUI)
}
;
STEP_KIND(Explain)
bool m_isFromMenu = false;
}
;
STEP_KIND(CutInPopup)
Touch::Betray::Base* m_betray = nullptr;
}
;
STEP_KIND(ItemInstall)
Touch::Data* m_data = nullptr;
}
;
STEP_KIND(BubbleItem)
Touch::NPC::Base* m_select = nullptr;
}
;
STEP_KIND(Thinking)
std::string m_thinking;
bool m_isHightLight = false;
}
;
STEP_KIND(Remind)
std::string m_thinks;
}
;
STEP_KIND(BubbleTalk)
enum class Who { nothing = 0, player = 1, partner = 2, npc = 3 };
std::string m_talk;
eng::Vec3 m_pos;
Who m_who = Who::nothing;
}
;
STEP_KIND(MovingTalkInDate)
}
;
STEP_KIND(DontMoveSec)
float second = 0;
std::unique_ptr<iData> data;
}
;
STEP_KIND(StartTutorial)
}
;
STEP_KIND(WaitTutorial)
}
;
STEP_KIND(WorkingStart)
}
;
STEP_KIND(Working)
}
;
STEP_KIND(WorkingEnd)
}
;
STEP_KIND(SelectWeek)
}
;
STEP_KIND(OutDateStart)
}
;
STEP_KIND(OutDate)
}
;
STEP_KIND(OutDateEnd)
}
;
STEP_KIND(InDateStart)
}
;
STEP_KIND(InDate)
}
;
STEP_KIND(InDateEnd)
}
;
STEP_KIND(DateTalking)
Touch::Date::Base* m_date = nullptr;
}
;
STEP_KIND(StartSleep)
}
;
STEP_KIND(Sleep)
}
;
STEP_KIND(EndSleep)
}
;
STEP_KIND(Morning)
}
;
STEP_KIND(WakeUp)
}
;
STEP_KIND(EndingScene)
std::string name;
}
;
STEP_KIND(EndingPartner)
}
;
STEP_KIND(EndingPlayer)
}
;

#undef STEP_KIND

}  // namespace Action::Helper
