// The tool through which the model creates real files: what the model is offered and told,
// and the function that builds, keeps and reports a file.

import { CODE_FILE_TYPES } from './code-file-types';
import { buildOfficeFile } from './office-build';
import { hasContentToBuild } from './office-content';
import type { OfficeFileRecord } from './office-files';
import { storeOfficeFile } from './office-files';
import { buildFailed, created, nothingToBuild, storingFailed } from './office-results';
import { toDataUrl } from './data-url';

export const OFFICE_TOOL_NAME = 'create_office_document';

const BLOCK_TYPES = ['heading', 'paragraph', 'bullet', 'number', 'quote', 'table', 'code'];
const CODE_EXTENSIONS = CODE_FILE_TYPES.map((type) => type.ext).join(', ');

const rowsSchema = { type: 'array', items: { type: 'array', items: { type: 'string' } } };

export const OFFICE_TOOL_DEFINITION = {
  type: 'function',
  function: {
    name: OFFICE_TOOL_NAME,
    description:
      'Tạo file thật trên máy người dùng: Word .docx / Excel .xlsx / PowerPoint .pptx / PDF .pdf / file code (.py, .js, .ts, .html, .json, .sql, .md…). File được tạo từ nội dung có cấu trúc rồi lưu xuống máy.',
    parameters: {
      type: 'object',
      properties: {
        kind: {
          type: 'string',
          enum: ['docx', 'xlsx', 'pptx', 'pdf', 'code'],
          description:
            'Loại file cần tạo: docx (Word), xlsx (Excel), pptx (PowerPoint), pdf, code (mã nguồn).',
        },
        title: {
          type: 'string',
          description:
            'Tiêu đề tài liệu (dùng làm tên file cho docx/xlsx/pptx/pdf). Bỏ trống khi kind = code.',
        },
        filename: {
          type: 'string',
          description:
            'Tên file kèm đuôi (chỉ dùng khi kind = code). Ví dụ: main.py, index.html, app.tsx.',
        },
        language: {
          type: 'string',
          description:
            'Ngôn ngữ lập trình (chỉ dùng khi kind = code và filename không rõ). Ví dụ: python, typescript.',
        },
        content: {
          type: 'string',
          description:
            'Toàn bộ nội dung file khi kind = code (mã nguồn thô, dùng \\n để xuống dòng, KHÔNG dùng markdown fence).',
        },
        blocks: {
          type: 'array',
          description:
            'Nội dung tài liệu (dùng khi kind = docx hoặc pdf). Mỗi phần tử: { type, text, level, bold, rows }.',
          items: {
            type: 'object',
            properties: {
              type: { type: 'string', enum: BLOCK_TYPES },
              text: { type: 'string' },
              level: { type: 'number' },
              bold: { type: 'boolean' },
              header: { type: 'boolean' },
              rows: rowsSchema,
            },
            required: ['type'],
          },
        },
        sheets: {
          type: 'array',
          description: 'Các sheet Excel (chỉ dùng khi kind = xlsx). Mỗi sheet: { name, rows }.',
          items: {
            type: 'object',
            properties: { name: { type: 'string' }, rows: rowsSchema },
            required: ['name', 'rows'],
          },
        },
        slides: {
          type: 'array',
          description:
            'Các slide PowerPoint (chỉ dùng khi kind = pptx). Mỗi slide: { title, bullets, notes }.',
          items: {
            type: 'object',
            properties: {
              title: { type: 'string' },
              bullets: { type: 'array', items: { type: 'string' } },
              notes: { type: 'string' },
            },
            required: ['title'],
          },
        },
      },
      required: ['kind'],
    },
  },
};

export const OFFICE_TOOL_INSTRUCTIONS = `
Bạn có thể TẠO FILE THẬT bằng công cụ \`${OFFICE_TOOL_NAME}\`:
- Word (.docx) — báo cáo, hợp đồng, thư, tài liệu
- Excel (.xlsx) — bảng tính, dữ liệu, thống kê
- PowerPoint (.pptx) — bản trình chiếu, slide thuyết trình
- PDF (.pdf) — tài liệu cần đóng dấu / chia sẻ / in
- File code (.py, .js, .ts, .html, .json, .sql, .md…) — mã nguồn thật để tải về chạy

Khi người dùng yêu cầu TẠO MỘT FILE MỚI (báo cáo, bảng tính, trình chiếy, PDF, mã nguồn, script…),
BẠN PHẢI gọi công cụ này để file thật được tạo và tải về được.
TUYỆT ĐỐI KHÔNG tự viết nội dung file ra dạng văn bản thuần rồi dừng lại — hãy gọi tool.

★★ TUYỆT ĐỐI KHÔNG gọi tool khi KHÔNG cần tạo file mới ★★
Các yêu cầu sau KHÔNG cần gọi tool — hãy trả lời trực tiếp bằng văn bản:
- Đọc / xem / hiển thị / trích xuất / xuất nội dung của một file ĐÃ CÓ (file người dùng đính kèm, file tải lên, file đã tạo trước đó trong cuộc trò chuyện).
  → Ví dụ: "đọc file này", "xuất nội dung file ra", "cho mình xem file csv", "nội dung file trong ảnh là gì", "file pdf này nói gì".
  → Trả lời bằng nội dung THẬT đọc được từ file, KHÔNG tạo file mới.
- Hỏi thông tin, giải thích, dịch, tóm tắt, phân tích — chỉ cần trả lời bằng văn bản.
- Sửa / bổ sung / viết lại nội dung đã có trong cuộc trò chuyện.

Chỉ gọi tool khi người dùng thực sự muốn NHẬN VỀ MỘT FILE MỚI
(VD: "tạo cho tôi file PDF báo cáo…", "lập file excel danh sách…", "viết cho tôi file main.py…").

Cách dùng:
- Word (docx): { "kind": "docx", "title": "...", "blocks": [ { "type": "heading"|"paragraph"|"bullet"|"number"|"quote"|"table"|"code", "text": "...", "level": 1, "rows": [["a","b"],["1","2"]] } ] }
- Excel (xlsx): { "kind": "xlsx", "title": "...", "sheets": [ { "name": "Sheet1", "rows": [["Cột A","Cột B"],["1","2"]] } ] }
- PowerPoint (pptx): { "kind": "pptx", "title": "...", "slides": [ { "title": "...", "bullets": ["..."], "notes": "..." } ] }
- PDF (pdf): { "kind": "pdf", "title": "...", "blocks": [ { "type": "heading"|"paragraph"|"bullet"|"number"|"quote"|"table"|"code", "text": "...", "level": 1, "rows": [["a","b"]] } ] }
- Code (code): { "kind": "code", "filename": "main.py", "content": "print('hello')" }

Quy tắc:
- "title" nên có dấu và mô tả rõ nội dung (dùng làm tên file).
- Với bảng, hàng đầu tiên là tiêu đề cột.
- Chia nội dung dài thành nhiều block/slide/sheet thay vì một khối lớn.
- KHÔNG đặt markdown trong "text" (không **, không \`\`\`, không |a|b|) — dùng block "code" cho mã nguồn.
- KHÔNG gọi tool với nội dung RỖNG — mọi block phải có "text" hoặc "rows" thật.
- Với file code:
  - "filename" PHẢI có đuôi đúng (vd "main.py", "index.html", "app.tsx").
  - "content" là TOÀN BỘ mã nguồn trong 1 chuỗi, dùng "\\n" để xuống dòng.
  - Không thêm markdown fence (\`\`\`) vào content — chỉ mã nguồn thô.
  - Các đuôi hỗ trợ: ${CODE_EXTENSIONS}.
`.trim();

export interface OfficeToolResult {
  /** The JSON text the model receives as the tool's answer. */
  content: string;
  /** The file that was built and stored, if any. */
  artifact?: OfficeFileRecord;
}

const PREVIEW_LIMIT = 20000;

function previewOf(source: string): string {
  if (source.length <= PREVIEW_LIMIT) return source;
  const rest = source.length - PREVIEW_LIMIT;
  return `${source.slice(0, PREVIEW_LIMIT)}\n\n… (còn ${rest} ký tự, xem file tải về)`;
}

/** Builds the file the model asked for, keeps it on this computer and reports it. */
export async function runOfficeTool(args: Record<string, unknown>): Promise<OfficeToolResult> {
  const kind = typeof args.kind === 'string' ? args.kind : 'docx';
  const answer = (result: object, artifact?: OfficeFileRecord) => ({
    content: JSON.stringify(result),
    artifact,
  });
  if (!hasContentToBuild(kind, args)) return answer(nothingToBuild(kind));

  let built;
  try {
    built = await buildOfficeFile(kind, args);
  } catch (error) {
    console.error('[KivoAPI] office tool failed', error);
    return answer(buildFailed(kind, error));
  }
  try {
    const record: OfficeFileRecord = {
      filename: built.filename,
      mimeType: built.mimeType,
      size: built.bytes.length,
      dataUrl: toDataUrl(built.bytes, built.mimeType),
    };
    if (built.sourceText !== undefined) record.previewText = previewOf(built.sourceText);
    const id = await storeOfficeFile(record);
    return answer(created(id, record, built.warning), record);
  } catch (error) {
    console.error('[KivoAPI] office artifact failed', error);
    return answer(storingFailed(kind, error));
  }
}
