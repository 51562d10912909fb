// Word documents: headings in the built-in heading styles, real bullet and numbered lists,
// indented quotes and tables with planned column widths.
import { APP_NAME } from '../constants';
import type { DocumentBlock } from './blocks';
import { MIME_TYPES, type BuiltFile } from './built-file';
import { documentFileName } from './document-names';
import { orientationFittingAll, planTable, type TablePlan } from './table-plan';

type Docx = typeof import('docx');

const PORTRAIT_WIDTH = 481.9;
const LANDSCAPE_WIDTH = 728.5;
const NUMBERED_LIST = 'ol';
// 2 cm on every side: what is left of an A4 page is exactly the planned table width, 481.9
// points upright and 728.5 across, so a planned table ends at the right margin.
const MARGIN = 1134;

function headingLevel(docx: Docx, level: number | undefined) {
  const levels = [
    docx.HeadingLevel.HEADING_1,
    docx.HeadingLevel.HEADING_2,
    docx.HeadingLevel.HEADING_3,
    docx.HeadingLevel.HEADING_4,
  ];
  return levels[(level ?? 1) - 1] ?? docx.HeadingLevel.HEADING_1;
}

// One run per line: Word does not break a run at "\n", and code would become one long line.
function runs(
  docx: Docx,
  text: string,
  style: { bold?: boolean; italics?: boolean; size?: number },
) {
  return text
    .split('\n')
    .map(
      (line, index) => new docx.TextRun({ text: line, break: index > 0 ? 1 : undefined, ...style }),
    );
}

function table(docx: Docx, block: DocumentBlock, plan: TablePlan) {
  const rows = block.rows ?? [];
  const twips = plan.widths.map((width) => Math.round(width * 20));
  const halfPoints = Math.round(plan.fontSize * 2);
  const boldHeader = block.header !== false;
  return new docx.Table({
    columnWidths: twips,
    width: { size: twips.reduce((sum, w) => sum + w, 0), type: docx.WidthType.DXA },
    rows: rows.map(
      (row, rowIndex) =>
        new docx.TableRow({
          tableHeader: rowIndex === 0 && boldHeader,
          children: twips.map(
            (width, column) =>
              new docx.TableCell({
                width: { size: width, type: docx.WidthType.DXA },
                children: [
                  new docx.Paragraph({
                    children: runs(docx, row[column] ?? '', {
                      size: halfPoints,
                      bold: rowIndex === 0 && boldHeader,
                    }),
                  }),
                ],
              }),
          ),
        }),
    ),
  });
}

function blockContent(docx: Docx, block: DocumentBlock, plans: Map<DocumentBlock, TablePlan>) {
  switch (block.type) {
    case 'heading':
      return new docx.Paragraph({
        heading: headingLevel(docx, block.level),
        children: runs(docx, block.text, { bold: true }),
      });
    case 'bullet':
      return new docx.Paragraph({ bullet: { level: 0 }, children: runs(docx, block.text, {}) });
    case 'number':
      return new docx.Paragraph({
        numbering: { reference: NUMBERED_LIST, level: 0 },
        children: runs(docx, block.text, {}),
      });
    case 'quote':
      return new docx.Paragraph({
        indent: { left: 720 },
        children: runs(docx, block.text, { italics: true }),
      });
    case 'table': {
      const plan = plans.get(block);
      if (plan) return table(docx, block, plan);
      break;
    }
  }
  return new docx.Paragraph({
    alignment: docx.AlignmentType.LEFT,
    children: runs(docx, block.text, { bold: block.bold === true }),
  });
}

export async function writeDocx(title: string, blocks: DocumentBlock[]): Promise<BuiltFile> {
  const docx = await import('docx');
  const plans = new Map<DocumentBlock, TablePlan>();
  for (const block of blocks) {
    if (block.type === 'table' && block.rows?.length) {
      plans.set(block, planTable(block.rows, PORTRAIT_WIDTH, LANDSCAPE_WIDTH));
    }
  }
  const landscape = orientationFittingAll([...plans.values()]) === 'landscape';
  const document = new docx.Document({
    title,
    creator: APP_NAME,
    numbering: {
      config: [
        {
          reference: NUMBERED_LIST,
          levels: [
            {
              level: 0,
              format: docx.LevelFormat.DECIMAL,
              text: '%1.',
              alignment: docx.AlignmentType.START,
            },
          ],
        },
      ],
    },
    sections: [
      {
        properties: {
          page: {
            margin: { top: MARGIN, right: MARGIN, bottom: MARGIN, left: MARGIN },
            ...(landscape ? { size: { orientation: docx.PageOrientation.LANDSCAPE } } : {}),
          },
        },
        children: blocks.map((block) => blockContent(docx, block, plans)),
      },
    ],
  });
  const bytes = await docx.Packer.pack(document, 'uint8array');
  return { bytes, filename: documentFileName(title, 'docx'), mimeType: MIME_TYPES.docx };
}
