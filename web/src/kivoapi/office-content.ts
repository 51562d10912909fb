// Whether a call of the office tool carries anything to build. Models call the tool with
// empty content when they mean to answer in text; such a call builds nothing.

const isObject = (value: unknown): value is Record<string, unknown> =>
  !!value && typeof value === 'object' && !Array.isArray(value);
const notBlank = (value: unknown) => typeof value === 'string' && value.trim() !== '';
const nonEmptyArray = (value: unknown) => Array.isArray(value) && value.length > 0;

export function hasContentToBuild(kind: string, args: Record<string, unknown>): boolean {
  switch (kind) {
    case 'code':
      return notBlank(typeof args.content === 'string' ? args.content : args.text);
    case 'xlsx':
      return (
        Array.isArray(args.sheets) && args.sheets.some((s) => isObject(s) && nonEmptyArray(s.rows))
      );
    case 'pptx':
      return (
        Array.isArray(args.slides) &&
        args.slides.some(
          (s) =>
            isObject(s) && (notBlank(s.title) || nonEmptyArray(s.bullets) || notBlank(s.notes)),
        )
      );
    default:
      return (
        Array.isArray(args.blocks) &&
        args.blocks.some((b) => isObject(b) && (notBlank(b.text) || nonEmptyArray(b.rows)))
      );
  }
}
