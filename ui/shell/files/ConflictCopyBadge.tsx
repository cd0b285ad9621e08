import type { Entry } from "../../state/records";

const dayFormat = new Intl.DateTimeFormat(undefined, { day: "numeric", month: "short", year: "numeric" });

/** "Conflict copy · 5 Jan 2024": the day a sync tool made the copy, as the reader's locale writes dates. */
export function conflictCopyLabel(date: string | undefined): string {
  const day = date && /^\d{4}-\d{2}-\d{2}$/.test(date) ? new Date(`${date}T12:00:00`) : null;
  return day && !Number.isNaN(day.getTime()) ? `Conflict copy · ${dayFormat.format(day)}` : "Conflict copy";
}

export function ConflictCopyBadge({ entry }: { entry: Entry }) {
  return (
    <span className="conflict-badge" title={`A copy a sync tool made of ${entry.conflict_of} when two devices changed it`}>
      {conflictCopyLabel(entry.conflict_date)}
    </span>
  );
}
