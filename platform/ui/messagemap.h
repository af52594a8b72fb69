// Message maps: a class answers messages by number through a constant table of member
// handlers instead of one long switch. An entry covers one message or a closed range of
// them; a handler receives the whole message, stores the answer in Result and calls its
// base class's Dispatch itself where the message should go on. The table is checked when
// compiled: every range is ordered and no two entries cover the same message.
//
//   void TMyList::Dispatch(TMessage& Message)
//   {
//       using M = TMessageMap<TMyList>;
//       static constexpr M::TEntry map[] = {
//           M::On(LB_ADDSTRING, &TMyList::LBAddString),
//           M::OnRange(WM_MOUSEFIRST, WM_MOUSELAST, &TMyList::WMMouse),
//       };
//       static_assert(M::Valid(map));
//       if (!M::Dispatch(map, *this, Message)) TWinControl::Dispatch(Message);
//   }
#pragma once

#include <span>

#include "platform/ui/messages.h"

template <class T>
class TMessageMap {
public:
    using THandler = void (T::*)(TMessage& Message);

    struct TEntry {
        UINT First;
        UINT Last;
        THandler Handler;
    };

    static constexpr TEntry On(UINT Msg, THandler Handler) { return {Msg, Msg, Handler}; }
    // Messages First to Last, both included.
    static constexpr TEntry OnRange(UINT First, UINT Last, THandler Handler) { return {First, Last, Handler}; }

    // Every range is ordered and no message has two entries.
    static constexpr bool Valid(std::span<const TEntry> Map)
    {
        for (size_t i = 0; i < Map.size(); ++i) {
            if (Map[i].First > Map[i].Last) return false;
            for (size_t j = i + 1; j < Map.size(); ++j)
                if (Map[i].First <= Map[j].Last && Map[j].First <= Map[i].Last) return false;
        }
        return true;
    }

    // Calls Target's handler for Message; False when Map has none (the caller passes the
    // message on to its base class).
    static bool Dispatch(std::span<const TEntry> Map, T& Target, TMessage& Message)
    {
        for (const TEntry& entry : Map) {
            if (Message.Msg < entry.First || Message.Msg > entry.Last) continue;
            (Target.*entry.Handler)(Message);
            return true;
        }
        return false;
    }
};
