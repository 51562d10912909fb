// Whether typed words ask for a picture: to create one, to edit one the user has, or neither.
// Vietnamese is matched with and without its diacritics, so every list and the text are
// compared in one folded form.

export type ImageIntent = 'create' | 'edit';

/** Diacritics removed, "đ" as "d", lower case: "Làm mờ NỀN" reads "lam mo nen". */
export function foldForIntent(text: string): string {
  return text
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/đ/g, 'd')
    .replace(/Đ/g, 'D')
    .toLowerCase();
}

const EDIT_VERBS = [
  'chỉnh sửa',
  'sửa',
  'edit',
  'modify',
  'change',
  'adjust',
  'retouch',
  'revise',
  'xoá',
  'xóa',
  'remove',
  'delete',
  'erase',
  'thêm',
  'add',
  'insert',
  'put',
  'làm mờ',
  'làm rõ',
  'tô màu',
  'ghép',
  'blend',
  'composite',
  'overlay',
  'chuyển',
  'chuyen',
  'đổi',
  'doi',
  'biến',
  'bien',
  'tăng',
  'tang',
  'giảm',
  'giam',
  'làm nét',
  'lam net',
  'nâng',
  'nang',
];

const EDIT_OBJECTS = [
  'ảnh',
  'hình',
  'nền',
  'background',
  'picture',
  'image',
  'photo',
  'màu',
  'phông chữ',
  'nội dung',
  'logo',
  'chất lượng',
  'chat luong',
  'độ phân giải',
  'chi tiết',
  'chữ',
];

const CREATE_VERBS = [
  'tạo',
  'vẽ',
  'render',
  'thiết kế',
  'tạo hình',
  'tô',
  'paint',
  'draw',
  'create',
  'generate',
  'make',
  'design',
  'illustrate',
  'sáng tạo',
  'minh hoạ',
];

const CREATE_OBJECTS = [
  'ảnh',
  'hình',
  'tranh',
  'picture',
  'image',
  'photo',
  'art',
  'logo',
  'poster',
  'banner',
  'minh hoạ',
  'illustration',
  'wallpaper',
  'icon',
  'avatar',
  'thumbnail',
  'ảnh bìa',
  'cover',
  'sơ đồ',
  'diagram',
  'infographic',
  'hình vẽ',
];

const CREATE_ALONE = [
  'tranh vẽ',
  'minh hoạ',
  'illustration',
  'infographic',
  'wallpaper',
  'thumbnail',
  'ảnh bìa',
  'poster',
  'banner',
  'sơ đồ',
  'diagram',
];

const NON_IMAGE_TASKS = [
  'giải thích',
  'explain',
  'phân tích',
  'analyze',
  'analyse',
  'tóm tắt',
  'summarize',
  'dịch',
  'translate',
  'viết code',
  'code',
  'lập trình',
  'debug',
  'sửa lỗi',
  'fix bug',
  'so sánh',
  'compare',
  'viết hàm',
  'tạo hàm',
  'viết file',
  'tạo file',
  'script',
  'học',
  'learn',
  'viết một bài',
  'giảng thích',
];

const IMAGE_QUESTIONS = [
  'ảnh nào',
  'hình nào',
  'đây là gì',
  'what is this',
  'nhận diện',
  'ocr',
  'đọc chữ',
  'trích xuất',
];

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/**
 * The list as one alternation. Verb and object entries match with single blanks between
 * their words; the looser lists accept any run of white space there.
 */
function alternation(words: string[], loose = false): string {
  const folded = [...new Set(words.map(foldForIntent))];
  // Longer entries first, so "tao hinh" is tried before "tao".
  folded.sort((a, b) => b.length - a.length);
  return folded
    .map((word) => {
      const escaped = escapeRegExp(word);
      return loose ? escaped.replace(/ /g, '\\s+') : escaped;
    })
    .join('|');
}

// JavaScript's \b without the u flag is the boundary of ASCII letters, digits and "_".
const word = (body: string) => new RegExp(`\\b(?:${body})\\b`, 'i');

const editVerb = alternation(EDIT_VERBS);
const editObject = alternation(EDIT_OBJECTS);
const createVerb = alternation(CREATE_VERBS);
const createObject = alternation(CREATE_OBJECTS);

const CREATE_PATTERNS = [
  new RegExp(
    `\\b(?:${createVerb})\\s+(?:(?:mot buc|mot|a|an|the|buc)\\s+)?(?:${createObject})\\b`,
    'i',
  ),
  word(alternation(CREATE_ALONE, true)),
  /\b(?:ve|draw)\s+(?:me\s+)?(?:(?:mot|a|an|the)\s+)?[a-z]+/i,
  /\b(?:cho\s+toi|cho\s+minh|hay)\s+(?:tao|ve|draw|create|make|design|generate)\b/i,
  /\b(?:tao|ve|create|generate|make|draw|design)\s+[a-z0-9 ]{0,30}\bphong\s+cach\b/i,
];

const EDIT_PATTERNS = [
  new RegExp(`\\b(?:${editVerb})\\s+[a-z0-9 ]{0,30}?\\b(?:${editObject})\\b`, 'i'),
  new RegExp(`\\b(?:${editObject})\\s+[a-z0-9 ]{0,30}?\\b(?:${editVerb})\\b`, 'i'),
  /\blam\s+(?:mo|ro|sang|toi|hon)\b/i,
  /\bthay\s+(?:the|toan\s+bo)\b/i,
  /\b(?:xoa|remove|delete|erase)\s+[a-z0-9 ]{0,20}?\b(?:ne|nen)\b/i,
  /\b(?:net|sang|dam|mut|roi|sam|dep|tanh|sac|trong|minh|vuong|vuot)[a-z0-9_]*\s+hon\b/i,
  /\b(?:tang|them)\s+[a-z0-9 ]{0,20}?\b(?:chat\s+luong|net|do\s+phan\s+giai|resolution)\b/i,
  /\b(?:viet\s+lai|doi|thay|them|sua)\s+[a-z0-9 ]{0,20}?\bchu\s+(?:trong|o)\b/i,
  /\b(?:giu|bo\s+sung|bo|them)\s+[a-z0-9 ]{0,20}?\b(?:chi\s+tiet|nguyen|khung|hinh)\b/i,
];

const NON_IMAGE_TASK = word(alternation(NON_IMAGE_TASKS, true));
const IMAGE_QUESTION = word(alternation(IMAGE_QUESTIONS, true));
// "Tạo ảnh mới to": read as "make the picture bigger", not as a new picture.
const BIGGER_PICTURE = /\btao\s+(?:mot\s+)?(?:buc\s+)?(?:anh|hinh)\s+(?:moi\s+)?to\b/i;
const BLEND = /\b(?:ghep|blend|composite|overlay|ket\s+hop|combine|merge)/i;

const MIN_CREATE_LENGTH = 4;

const matchesAny = (text: string, patterns: RegExp[]) => patterns.some((p) => p.test(text));

/**
 * What the words ask for. `hasImages`: pictures are attached to this message;
 * `hasPreviousImage`: the conversation's newest picture can be edited.
 */
export function detectImageIntent(
  text: string,
  hasImages: boolean,
  hasPreviousImage = false,
): ImageIntent | undefined {
  const folded = foldForIntent(text).trim();
  const bigger = BIGGER_PICTURE.test(folded);
  const asksEdit = matchesAny(folded, EDIT_PATTERNS);

  if (hasImages) {
    return folded !== '' && bigger && !asksEdit ? undefined : 'edit';
  }
  const otherTask = NON_IMAGE_TASK.test(folded) || IMAGE_QUESTION.test(folded);
  if (hasPreviousImage) {
    if (bigger) return 'edit';
    return folded !== '' && !otherTask && asksEdit ? 'edit' : undefined;
  }
  if (folded.length < MIN_CREATE_LENGTH || otherTask || bigger) return undefined;
  return matchesAny(folded, CREATE_PATTERNS) ? 'create' : undefined;
}

/** Whether an edit asks to combine several pictures into one. */
export function isBlendRequest(text: string): boolean {
  const folded = foldForIntent(text).trim();
  return folded !== '' && BLEND.test(folded);
}
