/*
 * Turns the record of an abandoned sentence into words for the user. The full message joins the
 * word reached, the reason and the option that would help, with budgets put in readable units; the
 * note for the output records reuses that message beside a short name for what ran out.
 */
#include "cli/Abandonment.h"

#include <iomanip>
#include <iterator>
#include <sstream>

namespace synthor::cli {

namespace {

constexpr const char* kUnits[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};

}  // namespace

std::string describeBytes(std::size_t bytes) {
  std::size_t unit = 0;
  std::size_t size = 1;
  // Stops at the last unit, so larger counts stay in TiB. 1536 bytes take one step to KiB, since
  // 1536 / 1024 is 1.
  while (unit + 1 < std::size(kUnits) && bytes / size >= 1024) {
    ++unit;
    size *= 1024;
  }
  std::ostringstream text;
  // Exact multiples print without a decimal: 2048 gives "2 KiB", 1536 gives "1.5 KiB".
  if (bytes % size == 0) {
    text << bytes / size;
  } else {
    text << std::fixed << std::setprecision(1) << static_cast<double>(bytes) / size;
  }
  text << " " << (bytes == 1 ? "byte" : kUnits[unit]);
  return text.str();
}

std::string describeAbandonment(const Abandonment& abandonment) {
  std::ostringstream text;
  text << "abandoned at word " << abandonment.word << " of " << abandonment.words << ": ";
  const BudgetLimits& limits = abandonment.limits;
  switch (abandonment.reason) {
    case Abandonment::Reason::kMemoryBudget:
      text << "the memory budget of " << describeBytes(limits.maxBytes)
           << " ran out; raise it with --max-memory=SIZE";
      break;
    case Abandonment::Reason::kTimeBudget:
      text << "the time budget of " << limits.maxSeconds
           << " s ran out; raise it with --max-time=SECONDS";
      break;
    case Abandonment::Reason::kOutOfMemory:
      text << "the machine ran out of memory";
      // A zero maxBytes means no budget was set, so the advice is to set one, not to lower it.
      if (limits.maxBytes) {
        text << " before the memory budget of " << describeBytes(limits.maxBytes)
             << " did; lower the budget with --max-memory=SIZE, or free memory";
      } else {
        text << "; set a budget with --max-memory=SIZE";
      }
      break;
  }
  return text.str();
}

AbandonedNote abandonedNote(const Abandonment& abandonment) {
  AbandonedNote note;
  note.word = abandonment.word;
  note.words = abandonment.words;
  switch (abandonment.reason) {
    case Abandonment::Reason::kMemoryBudget:
      note.ranOut = "memory budget";
      break;
    case Abandonment::Reason::kTimeBudget:
      note.ranOut = "time budget";
      break;
    case Abandonment::Reason::kOutOfMemory:
      note.ranOut = "memory";
      break;
  }
  note.message = describeAbandonment(abandonment);
  return note;
}

}  // namespace synthor::cli
