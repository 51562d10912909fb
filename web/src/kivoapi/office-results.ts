// What the office tool answers the model, in the service's unaccented Vietnamese.

export const NOTHING_TO_BUILD_ERROR =
  'Khong co noi dung de tao file. Chi goi tool khi nguoi dung that su muon nhan ve MOT FILE MOI (tao bao cao, lap bang tinh, viet file code...). Neu chi muon DOC / XUAT noi dung cua file da co, hay tra loi bang van ban.';
export const NOTHING_TO_BUILD_MESSAGE =
  'Khong tao file vi thieu noi dung. Hay tra loi nguoi dung bang van ban neu ho chi muon doc noi dung file da co.';
export const BUILD_FAILED_HINT =
  'Thu lai voi noi dung don gian hon (it block, text ngan, dung dang markdown thuoc ve).';

function errorText(error: unknown): string {
  let text: string;
  if (error instanceof Error) text = error.message;
  else if (typeof error === 'string') text = error;
  else {
    try {
      text = JSON.stringify(error) ?? '';
    } catch {
      text = String(error);
    }
  }
  return text || 'khong ro nguyen nhan';
}

/** The sentence the model and the user read when building or storing a file failed. */
export function failureText(kind: string, error: unknown): string {
  const text = errorText(error);
  if (/fetch|network|load.*font|failed to fetch/i.test(text)) {
    return `Khong tai duoc font Unicode (${text}). File PDF van duoc tao nhung co the bi thieu dau tieng Viet.`;
  }
  if (/WinAnsi|Unicode|encod/i.test(text)) return `Loi ma hoa ky tu khi tao PDF: ${text}`;
  if (/Unexpected token|JSON/i.test(text)) return `Du lieu dau vao khong hop le: ${text}`;
  return `Khong tao duoc file ${kind.toUpperCase()}: ${text}`;
}

export function nothingToBuild(kind: string) {
  return {
    ok: false,
    error: NOTHING_TO_BUILD_ERROR,
    kind,
    message: NOTHING_TO_BUILD_MESSAGE,
    empty: true,
  };
}

export function buildFailed(kind: string, error: unknown) {
  const text = failureText(kind, error);
  return { ok: false, error: text, kind, message: text, hint: BUILD_FAILED_HINT };
}

export function storingFailed(kind: string, error: unknown) {
  const text = failureText(kind, error);
  return { ok: false, error: text, kind, message: text };
}

export function created(
  fileId: string,
  file: { filename: string; mimeType: string; size: number },
  warning?: string,
) {
  return {
    ok: true,
    file_id: fileId,
    filename: file.filename,
    mime_type: file.mimeType,
    bytes: file.size,
    ...(warning ? { warning } : {}),
    message: `Da tao file "${file.filename}".`,
  };
}
