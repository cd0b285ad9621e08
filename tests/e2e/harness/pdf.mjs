// PDFs written by hand for the viewer's tests and benchmark.

// A hand-written PDF: one object per line of `objects` (numbered from 1, the
// catalog first), then the cross-reference table with each object's offset.
export function pdfOf(objects) {
  let text = "%PDF-1.4\n";
  const offsets = objects.map((body, i) => {
    const offset = text.length;
    text += `${i + 1} 0 obj\n${body}\nendobj\n`;
    return offset;
  });
  const table = text.length;
  text +=
    `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n` +
    offsets.map((offset) => `${String(offset).padStart(10, "0")} 00000 n \n`).join("") +
    `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${table}\n%%EOF\n`;
  return text;
}

// US-letter pages, each with a coloured block at its top left (green, unless
// `colorOf(index)` gives the "r g b" fill of another) and a line of text.
// `catalog` adds to the catalog, `annotations` to every page.
export function letterPdf(pageCount, { catalog = "", annotations = "", colorOf = () => "0.2 0.5 0.3" } = {}) {
  const pageIds = Array.from({ length: pageCount }, (_, i) => 4 + 2 * i);
  const objects = [
    `<< /Type /Catalog /Pages 2 0 R ${catalog} >>`,
    `<< /Type /Pages /Kids [${pageIds.map((id) => `${id} 0 R`).join(" ")}] /Count ${pageCount} >>`,
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  ];
  pageIds.forEach((id, i) => {
    const content = `${colorOf(i)} rg 0 592 306 200 re f BT /F1 28 Tf 72 400 Td (Page ${i + 1} of the test) Tj ET`;
    objects.push(
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> ` +
        `/Contents ${id + 1} 0 R ${annotations} >>`,
      `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    );
  });
  return pdfOf(objects);
}
