// The heading and status texts of the file list.

export interface ListFilter {
  query: string;
  selectedFolder: string | null;
  recentOnly: boolean;
}

export function listTitle({ query, selectedFolder, recentOnly }: ListFilter): string {
  if (query !== "") return "Search results";
  if (selectedFolder !== null) return selectedFolder.slice(selectedFolder.lastIndexOf("/") + 1);
  return recentOnly ? "Recently changed" : "All files";
}

export function listStatus(loading: boolean, visible: number, query: string): string {
  if (loading) return "Checking your files…";
  return `${visible} ${query !== "" ? "matching " : ""}supported files`;
}
