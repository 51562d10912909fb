import type { PartialLocaleType } from './index';

// Entries missing here show in English.
const vi: PartialLocaleType = {
  Chat: {
    SubTitle: (count: number) => `Tổng cộng ${count} cuộc trò chuyện`,
    InputPlaceholder: 'Nhập tin nhắn...',
    Send: 'Gửi',
    Thinking: 'Đang suy nghĩ…',
    ImageGen: {
      Generating: 'Đang tạo ảnh',
    },
    Actions: {
      ChatList: 'Xem danh sách tin nhắn',
      Export: 'Xuất khẩu ghi chép trò chuyện',
      RefreshTitle: 'Làm mới tiêu đề',
      RefreshToast: 'Đã gửi yêu cầu làm mới tiêu đề',
      Stop: 'Dừng lại',
      Retry: 'Thử lại',
      Delete: 'Xóa',
      Pin: 'Ghim',
      PinToastContent: 'Đã ghim 1 cuộc trò chuyện vào lời nhắc đã đặt sẵn',
      PinToastAction: 'Xem',
      Copy: 'Sao chép',
      EditResend: 'Sửa & gửi lại',
      SaveResend: 'Lưu & gửi lại',
      SaveResendHint: 'Lưu nội dung đã sửa, xóa các tin nhắn phía sau và gửi lại từ đây.',
      CancelEdit: 'Huỷ sửa',
      EditPlaceholder: 'Sửa nội dung tin nhắn của bạn…',
    },
    InputActions: {
      Stop: 'Dừng phản hồi',
      ToBottom: 'Cuộn đến tin nhắn mới nhất',
      Settings: 'Cài đặt trò chuyện',
      UploadImage: 'Tải lên hình ảnh',
      UploadFile: 'Gắn file',
    },
    Activity: {
      Searching: 'Đang tìm trên mạng…',
      SearchingTip: 'Đang tìm trên mạng',
      CreatingFile: 'Đang tạo file…',
      CreatingFileTip: 'Đang tạo file',
    },
    Commands: {
      new: 'Tạo cuộc trò chuyện mới',
      newm: 'Tạo cuộc trò chuyện từ mặt nạ',
      next: 'Cuộc trò chuyện tiếp theo',
      prev: 'Cuộc trò chuyện trước đó',
      clear: 'Xóa ngữ cảnh',
      del: 'Xóa cuộc trò chuyện',
    },
    EditMessage: {
      Title: 'Chỉnh sửa ghi chép tin nhắn',
      Topic: {
        Title: 'Chủ đề trò chuyện',
        SubTitle: 'Thay đổi chủ đề trò chuyện hiện tại',
      },
    },
    Config: {
      Reset: 'Xóa trí nhớ',
    },
  },
  Memory: {
    Title: 'Tóm tắt lịch sử',
    EmptyContent: 'Nội dung trò chuyện quá ngắn, không cần tóm tắt',
    Send: 'Tự động nén ghi chép trò chuyện và gửi dưới dạng ngữ cảnh',
    ResetConfirm: 'Xác nhận xóa tóm tắt lịch sử?',
  },
  Home: {
    DeleteToast: 'Đã xóa cuộc trò chuyện',
    Revert: 'Hoàn tác',
  },
  Settings: {
    Danger: {
      Reset: {
        Confirm: 'Xác nhận đặt lại tất cả cài đặt?',
      },
      Clear: {
        Confirm: 'Xác nhận xóa tất cả cuộc trò chuyện và dữ liệu cài đặt?',
      },
    },
    Zoom: {
      Title: 'Zoom giao diện',
      SubTitle: 'Phóng to / thu nhỏ toàn bộ giao diện app (hữu ích với màn hình 3K)',
    },
    Update: {
      Version: (version: string) => `Phiên bản hiện tại: ${version}`,
      IsLatest: 'Đã là phiên bản mới nhất',
      CheckUpdate: 'Kiểm tra cập nhật',
      IsChecking: 'Đang kiểm tra cập nhật...',
      FoundUpdate: (version: string) => `Tìm thấy phiên bản mới: ${version}`,
      GoToUpdate: 'Tải bản mới',
      DownloadHint: 'Bấm để tải bộ cài đặt mới nhất, rồi chạy file .exe để cập nhật.',
      WebHint: 'Mở trang phát hành để tải bản mới nhất.',
    },
    Sync: {
      NotSyncYet: 'Chưa thực hiện đồng bộ',
      Success: 'Đồng bộ thành công',
      Fail: 'Đồng bộ thất bại',
      ImportFailed: 'Nhập không thành công',
      Overview: (overview: { chat: number; message: number; prompt: number; mask: number }) =>
        `${overview.chat} cuộc trò chuyện, ${overview.message} tin nhắn, ${overview.prompt} lệnh, ${overview.mask} mặt nạ`,
    },
    Access: {
      SaasStart: {
        Title: 'Sử dụng KivoAPI',
        SubTitle:
          'Được KivoAPI chính thức duy trì, sẵn sàng sử dụng mà không cần cấu hình, hỗ trợ các mô hình lớn mới nhất',
        ChatNow: 'Chat ngay',
      },
      KivoAPI: {
        Endpoint: {
          Title: 'Địa chỉ giao diện',
          SubTitle: 'Ví dụ:',
        },
      },
    },
    Usage: {
      Title: 'Tra cứu số dư',
      SubTitle: (used: unknown, total: unknown) =>
        `Đã sử dụng trong tháng: ${used ?? '[?]'} credit, Số dư hiện có: ${total ?? '[?]'} credit`,
      NoAccess: 'Kết nối tài khoản để xem số dư',
    },
    Model: 'Mô hình (model)',
    CompressModel: {
      Title: 'Mô hình nén',
    },
    Temperature: {
      Title: 'Độ ngẫu nhiên (temperature)',
    },
    TopP: {
      Title: 'Lấy mẫu hạt nhân (top_p)',
    },
    MaxTokens: {
      Title: 'Giới hạn phản hồi (max_tokens)',
    },
    Effort: {
      Title: 'Cường độ suy luận (effort)',
    },
    PresencePenalty: {
      Title: 'Độ mới của chủ đề (presence_penalty)',
    },
    FrequencyPenalty: {
      Title: 'Hình phạt tần suất (frequency_penalty)',
    },
    InjectSystemPrompts: {
      Title: 'Tiêm thông báo hệ thống',
    },
    InputTemplate: {
      Title: 'Xử lý đầu vào của người dùng',
    },
    HistoryCount: {
      Title: 'Số tin nhắn lịch sử kèm theo',
    },
    CompressThreshold: {
      Title: 'Ngưỡng nén tin nhắn lịch sử',
    },
  },
  Store: {
    DefaultTopic: 'Trò chuyện mới',
    Prompt: {
      History: (content: string) =>
        'Đây là tóm tắt cuộc trò chuyện lịch sử như tiền đề: ' + content,
      Topic:
        'Sử dụng bốn đến năm từ để trả lại chủ đề tóm tắt của câu này, không giải thích, không dấu câu, không từ cảm thán, không văn bản thừa, không in đậm, nếu không có chủ đề, hãy trả lại "Tán gẫu"',
      Summarize:
        'Tóm tắt nội dung cuộc trò chuyện một cách ngắn gọn, dùng làm gợi ý ngữ cảnh cho các lần sau, giữ trong vòng 200 từ',
    },
  },
  Context: {
    Toast: (count: number) => `Bao gồm ${count} lệnh gợi ý đã định sẵn`,
    Edit: 'Cài đặt cuộc trò chuyện hiện tại',
    Add: 'Thêm một cuộc trò chuyện',
    Clear: 'Ngữ cảnh đã được xóa',
    Revert: 'Khôi phục ngữ cảnh',
  },
  FineTuned: {
    Sysmessage: 'Bạn là một trợ lý',
  },
  NewChat: {
    Return: 'Trở lại',
    Skip: 'Bắt đầu ngay',
    Title: 'Chọn một mặt nạ',
    SubTitle: 'Bắt đầu ngay, va chạm với suy nghĩ của linh hồn đứng sau mặt nạ',
    More: 'Xem tất cả',
    NotShow: 'Không hiển thị nữa',
    ConfirmNoShow:
      'Xác nhận vô hiệu hóa? Sau khi vô hiệu hóa, bạn có thể bật lại bất cứ lúc nào trong cài đặt.',
  },
  KivoAPI: {
    Connect: {
      Title: 'Kết nối tài khoản KivoAPI',
      SubTitle: (siteName: string) =>
        `Bấm Kết nối để đăng nhập ${siteName} trên trình duyệt. Không cần tạo hay sao chép API key.`,
      Button: 'Kết nối',
      Connecting: 'Đang kết nối…',
      Connected: (email: string) =>
        email ? `Đã kết nối: ${email}` : 'Đã kết nối tài khoản KivoAPI',
      Reconnect: 'Kết nối lại',
      Refresh: 'Cập nhật số dư',
      ReloadModels: 'Tải lại model',
      LoadingModels: 'Đang tải…',
      ModelsLoaded: (count: number) => `Đã tải ${count} model`,
      NoModels: 'Không tìm thấy model nào. Hãy kiểm tra kết nối.',
      BalanceUpdated: 'Đã cập nhật số dư',
      OpenWeb: 'Đã mở trình duyệt, vui lòng đăng nhập và cấp quyền.',
      Success: (name: string) => `Đã kết nối thành công: ${name}`,
      Failed: (error: string) => `Kết nối thất bại: ${error}`,
      Needed: 'Vui lòng kết nối tài khoản KivoAPI để bắt đầu chat',
    },
  },
};

export default vi;
