// The locale-aware string order used for every sorted list.
const collator = new Intl.Collator();

export const compareText = collator.compare;
