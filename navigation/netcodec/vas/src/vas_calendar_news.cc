// The calendar ("/fulcalendar/calendarList", root "notification", list
// "list") and news ("/news/category/", "/news/browse/", root "news", lists
// "category_list" and "list") services.
#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "exportguard/export_guard.h"
#include "guidenet/qznet.h"
#include "guidenet/vas_calendar_news.h"
#include "vas_rules.h"

namespace {

// Builds requests for calendar events, news categories and news articles, and turns the answers
// into arrays of records. A CombStr function checks its required fields, lets vas::StartRequest
// begin the text and appends parameters at a running offset in the caller's buffer. A Parse
// function zeroes the count, opens the answer with vas::Answer and leaves the rest to ReadList,
// which allocates the array and runs a reader on each child element. The readers need zeroed
// records, because they test owned pointers for null before filling them. The caller releases the
// array with the matching Free function, which ReadList also uses when memory runs out half way.
constexpr int kCalendarDateMax = 12;
constexpr int kSourceMax = 10;
// The length of a time such as "09:30:00". It must not exceed the size of CalendarTime::time, as
// this constant alone bounds the copy in SplitDateTime.
constexpr size_t kCalendarTimeLength = 8;
constexpr size_t kShortNumber = 19;

// strnlen stops at size, so a field without a terminator is not read past its end.
bool CalendarFilled(const char* field, size_t size) { return strnlen(field, size) > 0; }

// atoi of [begin, end) (inside a text of at most 19 characters).
int ReadNumber(const char* begin, const char* end) {
  char part[20] = "";
  // A range of 20 characters or more is taken as empty and gives 0, which keeps the last byte of
  // part as the terminator.
  const size_t length = static_cast<size_t>(end - begin) < sizeof part ? static_cast<size_t>(end - begin) : 0;
  std::memcpy(part, begin, length);
  // The fixed base 10 makes "08" read as 8; automatic base detection would treat the leading zero
  // as octal.
  return static_cast<int>(std::strtol(part, nullptr, 10));
}

// "year-month-day time": each part is read while its separator is there.
void SplitDateTime(PtxElement* element, CalendarTime* out) {
  // "2024-05-01 09:30:00" has 19 characters and just fits with its terminator.
  char text[20];
  vas::ShortText(element, text);
  const char* firstDash = std::strchr(text, '-');
  if (firstDash == nullptr) return;
  out->year = ReadNumber(text, firstDash);
  const char* secondDash = std::strchr(firstDash + 1, '-');
  if (secondDash == nullptr) return;
  out->month = ReadNumber(firstDash + 1, secondDash);
  const char* space = std::strchr(secondDash + 1, ' ');
  // The day is read only up to a space: "2024-05-01" alone sets year 2024 and month 5, while day
  // and time keep their earlier values.
  if (space == nullptr) return;
  out->day = ReadNumber(secondDash + 1, space);
  const size_t length = strnlen(space + 1, kCalendarTimeLength);
  // Cleared first, so a shorter time leaves no bytes behind from an earlier element of the same
  // name.
  std::memset(out->time, 0, sizeof out->time);
  std::memcpy(out->time, space + 1, length);
  out->timeEnd = 0;
}

// Matches children by name, so their order does not matter and unknown ones are skipped. A
// repeated number overwrites the earlier one, but an owned text is read only while its pointer is
// null, since replacing the pointer would leak the first block. A new owned field also needs a
// line in QZ_FreeCalendarList.
void ReadEvent(PtxElement* item, CalendarEvent* event) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    // An empty name matches none of the branches, which spares each strcmp a null test.
    const char* name = e->name != nullptr ? e->name : "";
    char text[20];
    if (std::strcmp(name, "event_id") == 0) {
      event->event_id = vas::DecimalInt(e, 0, kShortNumber);
    } else if (std::strcmp(name, "title") == 0 && event->title == nullptr) {
      event->title = vas::OwnedGbk(e);
    } else if (std::strcmp(name, "start") == 0) {
      SplitDateTime(e, &event->start);
    } else if (std::strcmp(name, "end") == 0) {
      SplitDateTime(e, &event->end);
    } else if (std::strcmp(name, "allDay") == 0) {
      vas::ShortText(e, text);
      // Stores the first character, not a parsed truth value: "true" gives 't'.
      event->allDay = text[0];
    } else if (std::strcmp(name, "url") == 0 && event->url == nullptr) {
      event->url = vas::Owned(e);
    } else if (std::strcmp(name, "priority") == 0) {
      vas::Copied(e, event->priority);
    } else if (std::strcmp(name, "place") == 0 && event->place == nullptr) {
      event->place = vas::OwnedGbk(e);
    } else if (std::strcmp(name, "reminder") == 0) {
      vas::ShortText(e, text);
      event->reminder = Myatol(text);
    } else if (std::strcmp(name, "latitude") == 0) {
      event->latitude = vas::Degrees(e);
    } else if (std::strcmp(name, "longitude") == 0) {
      event->longitude = vas::Degrees(e);
    }
  }
}

void ReadCategory(PtxElement* item, NewsCategory* category) {
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (e->name == nullptr) continue;
    if (std::strcmp(e->name, "id") == 0) {
      // Starts empty so that Myatol gets a terminated string even if nothing is copied.
      char text[16] = "";
      vas::Copied(e, text);
      category->id = Myatol(text);
    } else if (std::strcmp(e->name, "name") == 0) {
      vas::Gbk(e, category->name);
    }
  }
}

void ReadArticle(PtxElement* item, NewsItem* article) {
  struct Owned {
    const char* name;
    char* NewsItem::*field;
  };
  // Each row ties an element name to the field it fills, so these texts share one path; timestamp
  // stays outside because it is read with vas::Owned instead of vas::OwnedGbk. A new row needs its
  // field added to the list in QZ_FreeNewsList.
  static const Owned kGbkTexts[] = {{"type", &NewsItem::type},
                                    {"title", &NewsItem::title},
                                    {"summary", &NewsItem::summary},
                                    {"body", &NewsItem::body},
                                    {"resources", &NewsItem::resources}};
  int index = 0;
  while (PtxElement* e = PtxEnumElements(item, &index)) {
    if (e->name == nullptr) continue;
    if (std::strcmp(e->name, "id") == 0) {
      article->id = vas::DecimalInt(e, 0);
    } else if (std::strcmp(e->name, "timestamp") == 0 && article->timestamp == nullptr) {
      article->timestamp = vas::Owned(e);
    } else {
      // A repeated "timestamp" also lands here, because its branch is closed once the field is
      // set, and it matches no row.
      for (const Owned& text : kGbkTexts) {
        if (std::strcmp(e->name, text.name) == 0 && article->*text.field == nullptr) article->*text.field = vas::OwnedGbk(e);
      }
    }
  }
}

// Reads the root's first child named listName with the list rule into *out;
// the count, -1 when memory runs out for the array or a record's field (what
// was read is freed with release(records, count)). Children after the list
// are not read.
template <typename Record, typename Read, typename Release>
int ReadList(PtxElement* root, const char* listName, Record** out, Read read, Release release) {
  int entry = 0;
  while (PtxNode* node = PtxEnumNodes(root, &entry)) {
    PtxElement* list = vas::ElementNamed(node, listName);
    if (list == nullptr) continue;
    auto* records = static_cast<Record*>(vas::ListArray(list, sizeof(Record)));
    // A null array means either no memory or an empty list; the node count tells which.
    if (records == nullptr) return list->nodeCount > 0 ? -1 : 0;
    int count = 0;
    int index = 0;
    // The readers return nothing, so the watch is how a failed field allocation is noticed. It
    // must exist before the first record is read.
    const qz::FieldMemoryWatch watch;
    while (PtxElement* item = PtxEnumElements(list, &index)) read(item, &records[count++]);
    if (watch.ranOut()) {
      // count already includes the record being read when memory ran out, so its partial texts are
      // freed too.
      release(records, count);
      return -1;
    }
    *out = records;
    return count;
  }
  // A missing list counts as empty, not as an error, and *out is not written.
  return 0;
}

}  // namespace

extern "C" {

int QZ_CalendarList_CombStr(CalendarListRequest request) try {
  char* out = request.common.buffer;
  if (out == nullptr || !CalendarFilled(request.start, sizeof request.start) || !CalendarFilled(request.end, sizeof request.end)) {
    return 0;
  }
  // at is the current end of the text: each helper returns the length it added, and the next one
  // writes from there.
  size_t at = vas::StartRequest(out, "/fulcalendar/calendarList?", request.common);
  at += static_cast<size_t>(QZ_CombineUrlString("&start", request.start, kCalendarDateMax, out + at));
  at += static_cast<size_t>(QZ_CombineUrlString("&end", request.end, kCalendarDateMax, out + at));
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_NewsCategoryList_CombStr(NewsCategoryRequest request) try {
  char* out = request.common.buffer;
  if (out == nullptr) return 0;
  size_t at = vas::StartRequest(out, "/news/category/?", request.common);
  at += static_cast<size_t>(QZ_CombineUrlString("&source", request.source, kSourceMax, out + at));
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_NewsList_CombStr(NewsListRequest request) try {
  char* out = request.common.buffer;
  // The category is required here, and a value below 1 is refused before the buffer is touched.
  if (out == nullptr || request.category < 1) return 0;
  size_t at = vas::StartRequest(out, "/news/browse/?", request.common);
  at += static_cast<size_t>(QZ_CombineUrlString("&source", request.source, kSourceMax, out + at));
  at += vas::PositiveNumber(out + at, "&qt", request.qt);
  at += vas::PositiveNumber(out + at, "&category", request.category);
  at += vas::PositiveNumber(out + at, "&id", request.id);
  at += vas::PositiveNumber(out + at, "&pagesize", request.pagesize);
  at += vas::PositiveNumber(out + at, "&pagenum", request.pagenum);
  at += vas::PositiveNumber(out + at, "&orderby", request.orderby);
  out[at] = '\0';
  return 1;
} EXPORT_GUARD(0)

int QZ_CalendarList_Parse(const char* answer, int length, CalendarEvent** events, int* count, char* message) try {
  // Done first, so that a failing return leaves a count of 0.
  if (count != nullptr) *count = 0;
  // Nothing to hand the records through: answered like no answer, before
  // anything is read or allocated.
  if (events == nullptr || count == nullptr) return QZ_NO_ANSWER;
  vas::Answer parsed(answer, length, "notification", message);
  if (parsed.status() != QZ_OK) return parsed.status();
  // With an empty or absent list the result is QZ_OK, count 0 and *events as the caller left it,
  // so the caller should set it to null beforehand.
  const int filled = ReadList(parsed.root(), "list", events, ReadEvent, QZ_FreeCalendarList);
  if (filled < 0) return QZ_NO_CONTENT;
  *count = filled;
  return QZ_OK;
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_FreeCalendarList(CalendarEvent* events, int count) try {
  if (events == nullptr) return 1;
  // The texts go before the array that holds their pointers. count must be the one from the parse:
  // a smaller one leaks texts, a larger one reads past the array.
  for (int i = 0; i < count; ++i) {
    qznet_free(events[i].place);
    qznet_free(events[i].title);
    qznet_free(events[i].url);
  }
  qznet_free(events);
  return 1;
} EXPORT_GUARD(0)

int QZ_News_Parse(const char* answer, int length, NewsCategory** categories, NewsItem** items, int* count,
                  char* message, int kind) try {
  if (count != nullptr) *count = 0;
  // Nothing to hand the records through: answered like no answer, before
  // anything is read or allocated.
  if ((kind == NEWS_KIND_CATEGORIES && categories == nullptr) || (kind == NEWS_KIND_ARTICLES && items == nullptr) ||
      count == nullptr) {
    // Only the output of the requested kind has to be given; the other may be null.
    return QZ_NO_ANSWER;
  }
  vas::Answer parsed(answer, length, "news", message);
  if (parsed.status() != QZ_OK) return parsed.status();
  // Stays 0 for a kind that is neither of the two, which then returns QZ_OK with no records.
  int filled = 0;
  if (kind == NEWS_KIND_CATEGORIES) {
    // The lambda drops the count, since ReadList calls release with two arguments and
    // QZ_FreeCategoryList takes one.
    filled = ReadList(parsed.root(), "category_list", categories, ReadCategory,
                      [](NewsCategory* records, int) { QZ_FreeCategoryList(records); });
  } else if (kind == NEWS_KIND_ARTICLES) {
    filled = ReadList(parsed.root(), "list", items, ReadArticle, QZ_FreeNewsList);
  }
  if (filled < 0) return QZ_NO_CONTENT;
  *count = filled;
  return QZ_OK;
} EXPORT_GUARD(QZ_NO_CONTENT)

int QZ_FreeNewsList(NewsItem* items, int count) try {
  if (items == nullptr) return 1;
  for (int i = 0; i < count; ++i) {
    // Must list the owned fields that ReadArticle fills: the five in its table and timestamp.
    for (char* text : {items[i].type, items[i].title, items[i].summary, items[i].body, items[i].resources,
                       items[i].timestamp}) {
      qznet_free(text);
    }
  }
  qznet_free(items);
  return 1;
} EXPORT_GUARD(0)

int QZ_FreeCategoryList(NewsCategory* categories) try {
  qznet_free(categories);
  return 1;
} EXPORT_GUARD(0)

}  // extern "C"
