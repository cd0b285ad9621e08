import { createRef } from "react";

// The Files page's search field, focused by Mod+Shift+F; there is one per window.
export const searchFieldRef = createRef<HTMLInputElement>();
