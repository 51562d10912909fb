// PowerPoint presentations: a title slide, then one slide of bullets per entry, with the
// speaker notes the model wrote.
import { APP_NAME } from '../constants';
import { MIME_TYPES, type BuiltFile } from './built-file';
import { documentFileName } from './document-names';

interface SlideInput {
  title: string;
  bullets: string[];
  notes?: string;
}

function bulletsOf(value: unknown): string[] {
  if (typeof value === 'string') return value.trim() ? [value] : [];
  if (!Array.isArray(value)) return [];
  return value
    .filter((entry) => entry !== undefined && entry !== null && entry !== '')
    .map((entry) => (typeof entry === 'string' ? entry : JSON.stringify(entry)));
}

export function slidesOf(slides: unknown): SlideInput[] {
  if (!Array.isArray(slides)) return [];
  return slides
    .filter((slide): slide is Record<string, unknown> => !!slide && typeof slide === 'object')
    .map((slide) => ({
      title: typeof slide.title === 'string' ? slide.title : '',
      bullets: bulletsOf(slide.bullets),
      notes: typeof slide.notes === 'string' ? slide.notes : undefined,
    }));
}

export async function writePptx(title: string, slides: unknown): Promise<BuiltFile> {
  const { default: PptxGenJS } = await import('pptxgenjs');
  const presentation = new PptxGenJS();
  presentation.title = title;
  presentation.author = APP_NAME;
  const inputs = slidesOf(slides);
  if (inputs.length === 0) inputs.push({ title, bullets: [] });

  inputs.forEach((input, index) => {
    const slide = presentation.addSlide();
    const first = index === 0;
    slide.addText(first ? input.title || title : input.title, {
      x: 0.5,
      y: first ? 1.2 : 0.4,
      w: 9,
      h: first ? 1.2 : 0.8,
      fontSize: first ? 34 : 26,
      bold: true,
      align: first ? 'center' : undefined,
    });
    if (input.bullets.length > 0) {
      slide.addText(
        input.bullets.map((text) => ({ text, options: { bullet: true, breakLine: true } })),
        {
          x: 0.7,
          y: first ? 2.6 : 1.5,
          w: 8.6,
          h: first ? 3.2 : 4.2,
          fontSize: first ? 18 : 16,
          valign: 'top',
        },
      );
    }
    if (input.notes) slide.addNotes(input.notes);
  });

  const bytes = (await presentation.write({ outputType: 'uint8array' })) as Uint8Array;
  return { bytes, filename: documentFileName(title, 'pptx'), mimeType: MIME_TYPES.pptx };
}
