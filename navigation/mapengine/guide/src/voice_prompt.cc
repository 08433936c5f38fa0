// The sentences guidance speaks: the texts prepared per maneuver (next road,
// exit text, towards phrase), the start, distance-banded, near, notice,
// service area and arrival prompts. Every text is cut on a GBK character
// boundary to its buffer and always terminated.
#include <algorithm>
#include <cstring>
#include <vector>

#include "comm/last_error.h"
#include "guide/guidance.h"
#include "guide/route_object.h"
#include "guide/route_progress.h"
#include "modules/poi.h"

namespace guide {
namespace {

// Turns the distance to the next maneuver into text in voiceText and a matching record in prompt.
// PrepareManeuverTexts has to run first for a maneuver, since the later prompts read the nextName,
// exitText and towards it leaves in the progress state. MakePrompt then picks a sentence by
// distance, and promptStage keeps the same stage from being spoken twice running. Arrival, service
// area and notice prompts keep their own marks for this, while GetNaviSound composes a sentence on
// request and changes none of them.
constexpr uint32_t kErrTooClose = MekErrorCode(MekModule::kGuide, MekErrorClass::kLogic, 0x1C);

// A band covers lower <= d < upper and reports the round distance in spoken, so d = 1550 gives
// stage 3 and 1500 m; lead is the number of the opening text.
struct Band {
  int32_t stage, lower, upper, spoken, lead;
};
// The bands leave gaps on purpose of the test in MakePrompt: d = 800 falls in none and starts no
// new sentence.
constexpr Band kBands[] = {
    {3, 1500, 1600, 1500, 185}, {4, 1000, 1100, 1000, 186}, {5, 500, 600, 500, 187},
    {6, 310, 360, 300, 188},    {7, 210, 280, 200, 189},    {8, 110, 180, 100, 190},
};
constexpr int32_t kStageFar = 1, kStageNear = 9;
constexpr int32_t kBandedUpTo = 1800;
constexpr int32_t kFollowingUpTo = 1200;
constexpr int32_t kNearFrom = 20, kNearBelow = 90, kNearSpoken = 50;
constexpr int32_t kWaypointPhraseGap = 30;
constexpr int32_t kTooCloseToSpeak = 5;
constexpr int32_t kPromptManeuver = 3, kPromptNear = 4, kPromptArrival = 5;
constexpr int32_t kCodeServiceArea = 6;
constexpr int8_t kFirstTurnCode = 23, kLastNearCode = 85;
constexpr int32_t kMinArrivalFixes = 8;

// Splits a GBK text at ':' (a byte with bit 7 set starts a two-byte character).
std::vector<std::string> SplitParts(const char* text) {
  // Starting with one part means an empty text yields one empty string, and "A::B" yields an empty
  // middle part, so users must expect empty parts.
  std::vector<std::string> parts(1);
  for (size_t i = 0; text[i] != 0; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80 && text[i + 1] != 0) {
      parts.back() += text[i];
      parts.back() += text[++i];
    } else if (c == ':') {
      parts.emplace_back();
    } else {
      parts.back() += text[i];
    }
  }
  return parts;
}

}  // namespace

void Guidance::PrepareManeuverTexts(int32_t m) {
  ProgressState& s = progress_;
  const tagMEKROUTE& route = *current_;
  const tagMEKGUIDEPOINT& p = route.points[m];
  // The exit text is taken before the names because the toll gate case below replaces nextName
  // with it.
  s.preparedManeuver = m;
  ExtraAsName(p, s.exitText, kNameBytes);
  if (route.planKind == kStraightKind) {
    CopyGbk(s.nextName, kNameBytes, route.journey[1].name);
  } else if (m == route.pointCount - 1) {
    RoadName(p, s.nextName, kNameBytes, true);
  } else {
    NameAfter(route, m, s.nextName, kNameBytes);
  }
  if (p.extraSize > 0 && p.maneuver == kCodeTollGate && s.exitText[0] != 0) CopyGbk(s.nextName, kNameBytes, s.exitText);

  // Stays empty for the destination without an exit phrase and for a next road without a name, so
  // those sentences end after the maneuver.
  s.towards[0] = 0;
  // The exit test comes first for every code, waypoints included: their name
  // is the phrase only when no exit phrase is spoken.
  if (s.exitText[0] != 0 && (params_.exitPhrases == 1 || p.maneuver == kCodeTollGate)) {
    char direction[kNameBytes];
    ExitDirection(m, direction, kNameBytes);
    if (p.maneuver == kCodeTollGate) {
      FormatGbk(s.towards, kNameBytes, "#[n1]%s[n0]", direction);
    } else {
      FormatGbk(s.towards, kNameBytes, ",[n1]%s%s*%s[n0]", texts_.Text(kTextTowards), direction,
                texts_.Text(kTextDirection));
    }
  } else if (IsWaypointCode(p.maneuver)) {
    FormatGbk(s.towards, kNameBytes, "[n1]%s[n0]", route.journey[p.maneuver - kCodeWaypointBase].name);
  } else if (p.maneuver != kCodeDestination && std::strcmp(s.nextName, texts_.Text(kTextNoRoad)) != 0) {
    // Airport names go without the [n1] and [n0] marks, as they do in ArrivalPrompt.
    if (std::strstr(s.nextName, texts_.Text(kTextAirport)) != nullptr) {
      FormatGbk(s.towards, kNameBytes, "%s%s", texts_.Text(kTextTo), s.nextName);
    } else {
      FormatGbk(s.towards, kNameBytes, "[n1]%s%s[n0]", texts_.Text(kTextTo), s.nextName);
    }
  }
}

// Chooses which part of the exit text to speak. Parts equal to the next road's name are dropped,
// then the points ahead are searched for a name containing one of the rest, and the first hit
// wins; without a hit the first remaining part is used. With exit text "B:C", next road "A" and a
// later road "C Street", the result is "A:C".
void Guidance::ExitDirection(int32_t m, char* out, int size) const {
  const tagMEKROUTE& route = *current_;
  const tagMEKGUIDEPOINT& p = route.points[m];
  const char* exit = progress_.exitText;
  if (p.maneuver == kCodeTollGate) {
    // A toll gate whose exit text is just the general toll gate word gets an empty direction, so
    // the word is not said twice.
    CopyGbk(out, size, std::strcmp(exit, texts_.Text(kTextTollGate)) == 0 ? "" : exit);
    return;
  }
  std::vector<std::string> parts = SplitParts(exit);
  char after[kNameBytes] = {};
  if (m + 1 < route.pointCount) RoadName(route.points[m + 1], after, kNameBytes, false);
  for (size_t i = 0; i < parts.size();) {
    if (parts[i] == after) {
      parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // Each part was the next road's own name, so that name alone is the direction.
  if (parts.empty()) {
    CopyGbk(out, size, after);
    return;
  }
  auto joined = [&](const std::string& part) {
    if (after[0] != 0) {
      FormatGbk(out, size, "%s:%s", after, part.c_str());
    } else {
      CopyGbk(out, size, part.c_str());
    }
  };
  constexpr int32_t kLookAhead = 20;
  char name[kNameBytes];
  for (int32_t i = m + 1; i < route.pointCount && i <= m + kLookAhead; ++i) {
    const tagMEKGUIDEPOINT& q = route.points[i];
    RoadName(q, name, kNameBytes, false);
    char extra[kNameBytes];
    ExtraAsName(q, extra, kNameBytes);
    for (const std::string& part : parts) {
      // An empty part would be found in any name by strstr and end the search at once.
      if (part.empty()) continue;
      if (std::strstr(name, part.c_str()) != nullptr || std::strstr(extra, part.c_str()) != nullptr) {
        joined(part);
        return;
      }
    }
    // Tested after the comparison, so the names of the prompt point itself still count, but
    // nothing beyond it.
    if (IsPromptPoint(q)) break;
  }
  joined(parts.front());
}

void Guidance::ComposeDistancePrompt(int32_t d, int code, char* out, int size) const {
  const char* ahead = texts_.Text(kTextAhead);
  const char* t = texts_.Maneuver(code);
  // English sentences speak no towards phrase, as the maneuver prompts clear
  // it there, so none carries name marks.
  const char* towards = params_.language == kLanguageEnglish ? "" : progress_.towards;
  // Below 60 m neither the distance nor the towards phrase is spoken.
  if (d < 60) {
    FormatGbk(out, size, "%s%s", ahead, t);
  } else if (d < 1000) {
    // Rounds down to tens: 347 is spoken as 340.
    FormatGbk(out, size, "%s%ld%s%s%s", ahead, static_cast<long>(d / 10 * 10), texts_.Text(kTextMetres), t, towards);
  } else if (d % 1000 > 99) {
    // One decimal, rounded down, is used only when it would not be zero: 2350 gives 2.3, while
    // 2050 goes to the last branch and gives 2.
    FormatGbk(out, size, "%s%.1f%s%s%s", ahead, (d / 100 * 100) / 1000.0, texts_.Text(kTextKilometres), t, towards);
  } else {
    FormatGbk(out, size, "%s%ld%s%s%s", ahead, static_cast<long>(d / 1000), texts_.Text(kTextKilometres), t, towards);
  }
}

// Builds the phrase for a second maneuver close behind m. On return out is empty and waypoint is 0
// unless a phrase was made, and waypoint is nonzero only if that phrase names a waypoint. It can
// also mark that waypoint as reached in the route, so it is not a pure query.
void Guidance::FollowingPhrase(int32_t m, int32_t d, char* out, int size, int32_t* waypoint) {
  out[0] = 0;
  *waypoint = 0;
  tagMEKROUTE& route = *current_;
  if (d > kFollowingUpTo || m >= route.pointCount - 1) return;
  int32_t n = -1;
  for (int32_t i = m + 1; i < route.pointCount; ++i) {
    const tagMEKGUIDEPOINT& q = route.points[i];
    // Points of the roundabout that maneuver m itself covers are not a following maneuver.
    if (q.roundabout != 0 && q.lastManeuver == m) continue;
    if (IsManeuverPoint(q)) {
      n = i;
      break;
    }
  }
  if (n < 0) return;
  // The gap runs from the end of m to the end of n and is compared with the limit before rounding.
  int32_t gap = PointEnd(route.points[n]) - PointEnd(route.points[m]);
  if (gap >= params_.followingGap) return;
  // Rounds up to tens, so 24 becomes 30 and still passes the waypoint limit below, while 31
  // becomes 40 and does not.
  gap = (gap + 9) / 10 * 10;
  const tagMEKGUIDEPOINT& after = route.points[m + 1];
  // The gap's metres are left out when the next point is the maneuver itself or the links leaving
  // the point after m meet these counts.
  const bool forced = after.leavingLinks == 1 || ((after.roadKind >> 4) == 1 && after.leavingLinks == 2) || n == m + 1;
  const tagMEKGUIDEPOINT& np = route.points[n];
  // A waypoint bound to the node of the turn before it begins 0 m after the
  // turn: it is spoken with the turn, or never at all.
  if (gap < 0 || (gap == 0 && !IsWaypointCode(np.maneuver))) return;
  if (gap <= kWaypointPhraseGap && IsWaypointCode(np.maneuver)) {
    FormatGbk(out, size, "*%s", texts_.Maneuver(np.maneuver));
    *waypoint = np.maneuver - kCodeWaypointBase;
    // Zeroed coordinates mark the waypoint as reached, since it gets no prompt of its own later;
    // GetPathStatisticInfo then passes over it. A simulated drive leaves the route's waypoints as
    // they are.
    if (d < kNearBelow && !simulating_) {
      route.journey[*waypoint].x = route.journey[*waypoint].y = 0;
    }
  } else if (forced) {
    FormatGbk(out, size, ",%s%s", texts_.Text(kTextThen), texts_.Maneuver(np.maneuver));
  } else {
    FormatGbk(out, size, ",%s%ld%s%s", texts_.Text(kTextThen), static_cast<long>(gap), texts_.Text(kTextMetres),
              texts_.Maneuver(np.maneuver));
  }
}

void Guidance::MakePrompt(int32_t m, int32_t d) {
  ProgressState& s = progress_;
  tagMEKROUTE& route = *current_;
  const tagMEKGUIDEPOINT& p = route.points[m];
  if (!simulating_) {
    if (route.planKind == kStraightKind) {
      if (IsWaypointCode(p.maneuver) && d < params_.arrival) {
        tagMEKBINDROAD& j = route.journey[p.maneuver - kCodeWaypointBase];
        j.x = j.y = 0;
      }
    } else {
      // A waypoint that joins before m and still has coordinates was passed without being reached.
      // It is noted and cleared, so it is reported once; if several qualify, the highest index
      // remains. The strict comparison keeps a waypoint at m itself out of this.
      for (int k = 1; k + 1 < kJourneyRecords; ++k) {
        tagMEKBINDROAD& j = route.journey[k];
        if (route.joinPoint[k] >= 0 && route.joinPoint[k] < m && (j.x != 0 || j.y != 0)) {
          s.missedWaypoint = k;
          j.x = j.y = 0;
        }
      }
      if (IsWaypointCode(p.maneuver) && d < kNearBelow) {
        tagMEKBINDROAD& j = route.journey[p.maneuver - kCodeWaypointBase];
        j.x = j.y = 0;
      }
    }
  }
  // Set before the stage tests, so prompt is refreshed even on calls that leave voiceText alone.
  s.prompt = {kPromptManeuver, d, p.maneuver, {0, 0}, s.currentName, s.nextName, s.exitText};
  char following[kNameBytes];
  int32_t waypoint = 0;
  // Has to come before towards is used: a waypoint spoken with the turn takes the place of the
  // towards phrase, which then stays cleared until the texts are prepared again.
  FollowingPhrase(m, d, following, kNameBytes, &waypoint);
  if (waypoint != 0 || params_.language == kLanguageEnglish) s.towards[0] = 0;
  const char* t = texts_.Maneuver(p.maneuver);
  if (d <= kBandedUpTo) {
    for (const Band& b : kBands) {
      if (d < b.lower || d >= b.upper) continue;
      // Same band as last time, so nothing is said: 550 speaks stage 5, 520 is silent, and 250
      // speaks stage 7.
      if (b.stage == s.promptStage) return;
      s.promptStage = b.stage;
      FormatGbk(s.voiceText, kVoiceTextBytes, "%s%s%s%s", texts_.Text(b.lead), t, s.towards, following);
      s.prompt.distance = b.spoken;
      return;
    }
    // The near prompt covers 20 to 89 m and is given once per stage; distances between bands also
    // leave here.
    if (s.promptStage == kStageNear || d < kNearFrom || d >= kNearBelow) return;
    s.promptStage = kStageNear;
    // The waypoint is either the maneuver itself or the one FollowingPhrase joined to this turn.
    const int32_t b = IsWaypointCode(p.maneuver) ? p.maneuver - kCodeWaypointBase : waypoint;
    if (b != 0) {
      if (params_.language == kLanguageEnglish) {
        CopyGbk(s.voiceText, kVoiceTextBytes, texts_.Text(kTextApproachWaypoint));
      } else {
        FormatGbk(s.voiceText, kVoiceTextBytes, "[n1]%s%s[n0]", texts_.Text(kTextApproachWaypoint), route.journey[b].name);
      }
      // When the waypoint was joined to a turn, the record carries the waypoint's code instead of
      // the turn's.
      s.prompt = {kPromptArrival, kNearSpoken, waypoint != 0 ? waypoint + kCodeWaypointBase : p.maneuver, {0, 0},
                  s.currentName, route.journey[b].name, nullptr};
    } else if (p.maneuver >= kFirstTurnCode && p.maneuver <= kLastNearCode) {
      FormatGbk(s.voiceText, kVoiceTextBytes, "%s%s%s", texts_.Text(kTextAhead), t, following);
      s.prompt.kind = kPromptNear;
      s.prompt.distance = kNearSpoken;
    }
    return;
  }
  // Beyond 1800 m one sentence is spoken, and the exact distance is kept in prompt while the text
  // has it rounded.
  if (s.promptStage == kStageFar) return;
  s.promptStage = kStageFar;
  ComposeDistancePrompt(d, p.maneuver, s.voiceText, kVoiceTextBytes);
}

void Guidance::MakeStartPrompt(int32_t d) {
  ProgressState& s = progress_;
  const tagMEKGUIDEPOINT& m = current_->points[info_.maneuverPoint];
  // Without a maneuver code in this range, or with 5 m or less to go, there is no start sentence
  // and the state is untouched.
  if (m.maneuver < kCodeDestination || m.maneuver > 91 || d <= kTooCloseToSpeak) return;
  char lead[kVoiceTextBytes] = {};
  // The opening with the current road is left out after a reroute, when the road has no name, when
  // notices are off, and in English. The maneuver sentence follows either way, and promptStage is
  // not changed.
  if (!s.reRouting) {
    if (std::strcmp(s.currentName, texts_.Text(kTextNoRoad)) != 0 && s.currentName[0] != 0 && params_.notices &&
        params_.language != kLanguageEnglish) {
      FormatGbk(lead, kVoiceTextBytes, "[n1]%s%s%s[n0]",
                texts_.Text(current_->planKind == 4 ? kTextNowIs : kTextCarIs), s.currentName, texts_.Text(kTextNearby));
    }
  }
  char distance[kVoiceTextBytes];
  ComposeDistancePrompt(d, m.maneuver, distance, kVoiceTextBytes);
  FormatGbk(s.voiceText, kVoiceTextBytes, "%s%s", lead, distance);
  s.prompt = {kPromptManeuver, d, m.maneuver, {0, 0}, s.currentName, s.nextName, s.exitText};
}

bool Guidance::ArrivalPrompt() {
  ProgressState& s = progress_;
  const tagMEKROUTE& route = *current_;
  // At least eight fixes are needed before arrival can be announced, except in a simulation.
  if (!(simulating_ || s.fixes >= kMinArrivalFixes) || route.statistic.ahead[0] >= params_.arrival) return false;
  // Later calls still answer true but write no text, so true means arrived, not that there is
  // something new to say.
  if (s.arrivalPrompted) return true;
  s.arrivalPrompted = true;
  char side[kNameBytes] = {};
  // Other side values leave the phrase empty.
  if (route.destinationSide == 1 || route.destinationSide == 2) {
    FormatGbk(side, kNameBytes, ",%s", texts_.Text(route.destinationSide == 1 ? 68 : 69));
  }
  info_.maneuver = kCodeArrived;
  const char* name = route.journey[DestinationRecord(route)].name;
  const char* near = texts_.Text(kTextDestinationNear);
  const char* finished = texts_.Text(kTextRouteFinished);
  if (name[0] != 0 && std::strcmp(name, texts_.Text(kTextNoRoad)) != 0 && params_.language != kLanguageEnglish) {
    if (std::strstr(name, texts_.Text(kTextAirport)) != nullptr) {
      FormatGbk(s.voiceText, kVoiceTextBytes, "%s%s%s,%s", near, name, side, finished);
    } else {
      FormatGbk(s.voiceText, kVoiceTextBytes, "[n1]%s%s%s,%s[n0]", near, name, side, finished);
    }
  } else {
    FormatGbk(s.voiceText, kVoiceTextBytes, "%s%s,%s", near, side, finished);
  }
  s.prompt = {kPromptArrival, route.statistic.ahead[0], kCodeArrived, {0, 0}, s.currentName, name, nullptr};
  DropJunctionView();
  return true;
}

bool Guidance::NoticePrompt(int32_t d) {
  ProgressState& s = progress_;
  const int32_t a = s.code6Distance;
  if (s.code6Point >= 0) {
    struct ServiceStage {
      int32_t stage, lower, upper, spoken, text;
    };
    constexpr ServiceStage kStages[] = {{1, 2001, 2099, 2000, 181}, {2, 1001, 1099, 1000, 182}, {3, 501, 599, 500, 183}};
    for (const ServiceStage& st : kStages) {
      // Both limits are included, and a stage is skipped once it or a later one was spoken: 1050 m
      // gives stage 2, after which only the 501 to 599 m window can still speak.
      if (a < st.lower || a > st.upper || s.serviceStage >= st.stage) continue;
      s.serviceStage = st.stage;
      CopyGbk(s.voiceText, kVoiceTextBytes, texts_.Text(st.text));
      s.prompt = {kPromptManeuver, st.spoken, kCodeServiceArea, {0, 0}, s.currentName, s.nextName, s.exitText};
      return true;
    }
  }
  if (s.noticePoint < 0 || s.noticePoint == s.noticePrompted) return false;
  const tagMEKGUIDEPOINT& current = current_->points[s.currentPoint];
  int32_t far = 400, near = 50;
  switch (current.roadClass) {
    case 10: far = 700, near = 230; break;
    case 11: far = 600, near = 150; break;
    case 12: far = 400, near = 50; break;
    case 13: far = 400, near = 80; break;
    default: break;
  }
  const int32_t c = s.noticeDistance;
  // The maneuver must be farther than far, and the notice between 31 and near + 49 m away: for
  // road class 10 that is d above 700 and c from 31 to 279.
  if (d <= far || c < 31 || c > near + 49) return false;
  s.noticePrompted = s.noticePoint;
  const int8_t k = current_->points[s.noticePoint].maneuver;
  if (!params_.notices) {
    const bool silent = k == 5 || k == 7 || k == 8 || k == 12 || k == 13 || k == 15 || k == 16;
    // A silenced notice is already marked as prompted and returns true, although voiceText and
    // prompt are unchanged.
    if (silent) return true;
  }
  CopyGbk(s.voiceText, kVoiceTextBytes, texts_.Maneuver(k));
  s.prompt = {kPromptManeuver, c, k, {0, 0}, s.currentName, s.nextName, s.exitText};
  return true;
}

int Guidance::GetNaviSound(tagMEKVOICEPROMPT* prompt, char* text) {
  if (!Guiding() || current_ == nullptr) return 0;
  const int32_t d = info_.maneuverDistance;
  // This close the call fails with the too-close error, and neither output is written.
  if (d <= kTooCloseToSpeak) {
    COMM_SetLastError(kErrTooClose);
    return 0;
  }
  const int32_t m = info_.maneuverPoint;
  const int8_t code = current_->points[m].maneuver;
  // Either output may be null; text needs room for kVoiceTextBytes.
  if (text != nullptr) ComposeDistancePrompt(d, code, text, kVoiceTextBytes);
  if (prompt != nullptr) {
    *prompt = {kPromptManeuver, d, code, {0, 0}, progress_.currentName, progress_.nextName, progress_.exitText};
  }
  return 1;
}

}  // namespace guide
