import type { PartialLocaleType } from './index';

// The provider rows of the access settings repeat one pattern, as in the English table.
const apiKeyRow = (provider: string) => ({
  Title: `API Key của ${provider}`,
  SubTitle: `Dùng key ${provider} của riêng bạn thay cho mã truy cập`,
  Placeholder: `API Key của ${provider}`,
});
const endpointRow = (provider: string) => ({
  Title: 'Địa chỉ giao diện',
  SubTitle: `Địa chỉ gốc của API ${provider}. Ví dụ: `,
});
const secretKeyRow = (provider: string, field: string) => ({
  Title: `${field} của ${provider}`,
  SubTitle: `${field} được cấp cùng tài khoản ${provider} của bạn`,
  Placeholder: `${field} của ${provider}`,
});
const apiVersionRow = (provider: string) => ({
  Title: 'Phiên bản API',
  SubTitle: `Phiên bản API ${provider} gửi kèm mỗi yêu cầu`,
});
const keyAndEndpoint = (provider: string) => ({
  ApiKey: apiKeyRow(provider),
  Endpoint: endpointRow(provider),
});

// Entries missing here show in English.
const vi: PartialLocaleType = {
  WIP: {
    ComingSoon: 'Sắp ra mắt…',
    NotOnDesktop: 'Tính năng này không có trong ứng dụng desktop.',
  },
  Error: {
    Unauthorized: '\u{1F606} Bấm **Kết nối** ở bên trái để bắt đầu trò chuyện \u{1F680}',
    Network: 'Lỗi mạng. Hãy kiểm tra kết nối rồi thử lại.',
    Timeout: 'Yêu cầu mất quá nhiều thời gian nên đã bị dừng. Vui lòng thử lại.',
    Unknown: 'Đã xảy ra lỗi. Vui lòng thử lại.',
    Crash: {
      Title: 'Rất tiếc, đã xảy ra lỗi!',
      Stack: 'Ngăn xếp thành phần',
      Hint: 'Dữ liệu của bạn được sao lưu trước khi bị xóa.',
    },
  },
  Auth: {
    Return: 'Trở lại',
    Title: 'Cần mã truy cập',
    Tips: 'Trang này được bảo vệ. Hãy nhập mã truy cập do quản trị viên cung cấp.',
    SubTips: 'Hoặc dùng API key OpenAI hay Google của riêng bạn',
    Input: 'Nhập mã truy cập',
    Confirm: 'Xác nhận',
    Later: 'Để sau',
    SaasTips: 'Không muốn cấu hình gì? Dùng KivoAPI ngay',
    TopTips: '\u{1F973} Dùng thử KivoAPI: các mô hình mới nhất, không cần cấu hình',
    OpenAIKey: {
      Title: 'API Key của OpenAI',
      Placeholder: 'Nhập API key OpenAI của bạn',
    },
    GoogleKey: {
      Title: 'API Key của Google',
      Placeholder: 'Nhập API key Google của bạn',
    },
    Website: 'Truy cập trang web KivoAPI',
    DismissBanner: 'Ẩn',
  },
  ChatItem: {
    ChatItemCount: (count: number) => `${count} tin nhắn`,
    Delete: 'Xóa cuộc trò chuyện',
    Drag: 'Kéo để sắp xếp lại',
  },
  Chat: {
    SubTitle: (count: number) => `Tổng cộng ${count} tin nhắn`,
    InputPlaceholder: 'Nhập tin nhắn...',
    Send: 'Gửi',
    Thinking: 'Đang suy nghĩ…',
    Reasoning: {
      Done: (seconds: number) => `Đã suy nghĩ trong ${seconds} giây`,
      Untimed: 'Suy luận',
      Show: 'Hiện phần suy luận',
      Hide: 'Ẩn phần suy luận',
    },
    Typing: 'Đang nhập…',
    IsContext: 'Lời nhắc ngữ cảnh',
    Rename: 'Đổi tên cuộc trò chuyện',
    DeleteMessageToast: 'Đã xóa tin nhắn',
    Revert: 'Hoàn tác',
    LongText: {
      Notice: (length: number, shown: number) =>
        shown < length
          ? `Tin nhắn này rất dài (${length.toLocaleString('vi-VN')} ký tự): ${shown.toLocaleString('vi-VN')} ký tự đầu được hiển thị dưới dạng văn bản thuần.`
          : `Tin nhắn này rất dài (${length.toLocaleString('vi-VN')} ký tự) nên được hiển thị dưới dạng văn bản thuần.`,
      ShowAll: 'Hiện toàn bộ',
      Render: 'Hiển thị dạng Markdown',
    },
    ImageGen: {
      Generating: 'Đang tạo ảnh',
      Failed: 'Tạo ảnh thất bại',
      EditFailed: 'Sửa ảnh thất bại',
    },
    Roles: {
      system: 'Hệ thống',
      user: 'Người dùng',
      assistant: 'Trợ lý',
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
      PinToastContent: 'Đã ghim 1 tin nhắn vào lời nhắc đã đặt sẵn',
      PinToastAction: 'Xem',
      Copy: 'Sao chép',
      EditResend: 'Sửa & gửi lại',
      SaveResend: 'Lưu & gửi lại',
      SaveResendHint: 'Lưu nội dung đã sửa, xóa các tin nhắn phía sau và gửi lại từ đây.',
      CancelEdit: 'Huỷ sửa',
      EditPlaceholder: 'Sửa nội dung tin nhắn của bạn…',
      FullScreen: 'Toàn màn hình',
      ExitFullScreen: 'Thoát toàn màn hình',
    },
    InputActions: {
      Stop: 'Dừng phản hồi',
      ToBottom: 'Cuộn đến tin nhắn mới nhất',
      Settings: 'Cài đặt trò chuyện',
      UploadImage: 'Tải lên hình ảnh',
      UploadFile: 'Gắn file',
      Uploading: 'Đang tải lên…',
      RemoveImage: 'Xóa ảnh',
      RemoveFile: 'Xóa file',
      RealtimeChat: 'Trò chuyện thời gian thực',
      UploadImageFailed: 'Tải ảnh thất bại: ',
      PasteImageFailed: 'Dán ảnh thất bại: ',
    },
    Activity: {
      Searching: 'Đang tìm trên mạng…',
      SearchingTip: 'Đang tìm trên mạng',
      CreatingFile: 'Đang tạo file…',
      CreatingFileTip: 'Đang tạo file',
    },
    Failure: {
      RateLimited: (seconds?: number) =>
        seconds
          ? `KivoAPI đang nhận quá nhiều yêu cầu. Hãy thử lại sau ${seconds} giây.`
          : 'KivoAPI đang nhận quá nhiều yêu cầu. Hãy thử lại sau ít phút.',
      ServiceMessage: (message: string) => `KivoAPI không trả lời được: ${message}`,
      ServiceStatus: (status: number) =>
        `KivoAPI không trả lời được (lỗi ${status}). Hãy thử lại sau.`,
      Unreachable: (address: string) =>
        `Không kết nối được dịch vụ KivoAPI tại ${address}. Hãy kiểm tra kết nối mạng rồi thử lại.`,
      Refused:
        'KivoAPI không chấp nhận phiên đăng nhập của bạn. Hãy kết nối lại tài khoản để tiếp tục trò chuyện.',
      Empty: 'KivoAPI trả về câu trả lời trống. Hãy thử lại.',
      Unknown: 'Không nhận được câu trả lời. Hãy thử lại.',
      Details: 'Chi tiết',
    },
    Citations: {
      Title: 'Nguồn',
      More: (count: number) => `Xem thêm ${count} nguồn`,
      Less: 'Thu gọn',
    },
    ImageMode: {
      On: 'Tắt chế độ tạo ảnh',
      Off: 'Tạo / sửa ảnh ngay trong ô chat',
    },
    Tools: {
      Running: 'Đang chạy…',
      Success: 'Đã xong',
      Failed: 'Thất bại',
    },
    Commands: {
      new: 'Tạo cuộc trò chuyện mới',
      newm: 'Tạo cuộc trò chuyện từ mặt nạ',
      next: 'Cuộc trò chuyện tiếp theo',
      prev: 'Cuộc trò chuyện trước đó',
      clear: 'Xóa ngữ cảnh',
      del: 'Xóa cuộc trò chuyện',
    },
    Shortcuts: {
      Title: 'Phím tắt',
      NewChat: 'Tạo cuộc trò chuyện mới',
      FocusInput: 'Chuyển đến ô nhập tin nhắn',
      CopyLastCode: 'Sao chép khối mã cuối cùng',
      CopyLastMessage: 'Sao chép câu trả lời cuối cùng',
      ClearContext: 'Xóa hoặc khôi phục ngữ cảnh',
      PrevChat: 'Cuộc trò chuyện trước đó',
      NextChat: 'Cuộc trò chuyện tiếp theo',
    },
    EditMessage: {
      Title: 'Chỉnh sửa ghi chép tin nhắn',
      DialogTitle: 'Chỉnh sửa cuộc trò chuyện',
      Topic: {
        Title: 'Chủ đề trò chuyện',
        SubTitle: 'Thay đổi chủ đề trò chuyện hiện tại',
      },
    },
    Config: {
      Reset: 'Xóa trí nhớ',
      SaveAs: 'Lưu thành mặt nạ',
    },
  },
  Export: {
    Title: 'Xuất tin nhắn',
    Copy: 'Sao chép tất cả',
    Download: 'Tải xuống',
    Share: 'Chia sẻ lên ShareGPT',
    MessageFromYou: 'Tin nhắn của bạn',
    MessageFromBot: 'Tin nhắn của trợ lý AI',
    Format: {
      Title: 'Định dạng xuất',
      SubTitle: 'Văn bản Markdown, hình ảnh hoặc file JSON',
      Text: 'Văn bản',
      Image: 'Hình ảnh',
      Json: 'JSON',
    },
    IncludeContext: {
      Title: 'Bao gồm ngữ cảnh',
      SubTitle: 'Xuất cả các lời nhắc ngữ cảnh của mặt nạ',
    },
    IncludeReasoning: {
      Title: 'Bao gồm phần suy luận',
      Heading: 'Suy luận',
    },
    Steps: {
      Select: 'Chọn',
      Preview: 'Xem trước',
    },
    Image: {
      Toast: 'Đang tạo ảnh chụp...',
      Modal: 'Nhấn giữ hoặc nhấp chuột phải để lưu ảnh',
      Failed: 'Không tạo được ảnh',
    },
    Artifacts: {
      Title: 'Chia sẻ artifact',
      Error: 'Chia sẻ thất bại',
      Run: 'Chạy bản xem trước',
      Stop: 'Đóng bản xem trước',
      Reload: 'Tải lại bản xem trước',
      FullScreen: 'Toàn màn hình',
      WindowTitle: 'Xem trước HTML',
      OpenFailed: 'Không mở được bản xem trước',
    },
    ShareLink: {
      Title: 'Liên kết chia sẻ',
      Copy: 'Sao chép liên kết',
      Open: 'Mở liên kết',
    },
    NoSelection: 'Hãy chọn ít nhất một tin nhắn để xuất',
  },
  Select: {
    Search: 'Tìm kiếm',
    All: 'Chọn tất cả',
    Latest: 'Chọn mới nhất',
    Clear: 'Bỏ chọn',
    Count: (selected: number, total: number) => `Đã chọn ${selected}/${total}`,
    Empty: 'Không có tin nhắn phù hợp',
  },
  Memory: {
    Title: 'Tóm tắt lịch sử',
    EmptyContent: 'Nội dung trò chuyện quá ngắn, không cần tóm tắt',
    Send: 'Tự động nén ghi chép trò chuyện và gửi dưới dạng ngữ cảnh',
    Copy: 'Sao chép tóm tắt',
    Reset: 'Đặt lại cuộc trò chuyện',
    ResetConfirm: 'Xác nhận xóa tóm tắt lịch sử?',
  },
  Home: {
    NewChat: 'Cuộc trò chuyện mới',
    DeleteChat: 'Xác nhận xóa cuộc trò chuyện đã chọn?',
    DeleteToast: 'Đã xóa cuộc trò chuyện',
    Revert: 'Hoàn tác',
    Settings: 'Cài đặt',
    SearchChat: 'Tìm cuộc trò chuyện',
    Masks: 'Mặt nạ',
    Plugins: 'Plugin',
    NoChats: 'Chưa có cuộc trò chuyện nào',
    ChatPanel: {
      Title: 'Cuộc trò chuyện',
      Count: (count: number) => `${count} phiên`,
      Open: 'Mở danh sách',
      Close: 'Đóng danh sách',
    },
  },
  Settings: {
    Title: 'Cài đặt',
    SubTitle: 'Tất cả cài đặt',
    Danger: {
      Title: 'Vùng nguy hiểm',
      Reset: {
        Title: 'Đặt lại tất cả cài đặt',
        SubTitle: 'Đưa mọi cài đặt về giá trị mặc định',
        Action: 'Đặt lại',
        Confirm: 'Xác nhận đặt lại tất cả cài đặt?',
      },
      Clear: {
        Title: 'Xóa tất cả dữ liệu',
        SubTitle: 'Xóa mọi cuộc trò chuyện, cài đặt và kết nối tài khoản',
        Action: 'Xóa',
        Confirm: 'Xác nhận xóa tất cả cuộc trò chuyện và dữ liệu cài đặt?',
      },
    },
    Lang: {
      All: 'Tất cả ngôn ngữ',
    },
    SendKey: 'Phím gửi',
    Theme: 'Chế độ màu',
    ThemeOptions: {
      auto: 'Theo hệ thống',
      dark: 'Tối',
      light: 'Sáng',
    },
    FontSize: {
      Title: 'Cỡ chữ',
      SubTitle: 'Cỡ chữ của nội dung trò chuyện',
    },
    FontFamily: {
      Title: 'Phông chữ trò chuyện',
      SubTitle: 'Để trống để dùng phông chữ mặc định',
      Placeholder: 'Tên phông chữ',
    },
    Zoom: {
      Title: 'Zoom giao diện',
      SubTitle: 'Phóng to / thu nhỏ toàn bộ giao diện app (hữu ích với màn hình 3K)',
      ZoomOut: 'Thu nhỏ',
      Reset: 'Đặt lại 100%',
      ZoomIn: 'Phóng to',
    },
    AutoGenerateTitle: {
      Title: 'Tự động tạo tiêu đề',
      SubTitle: 'Đặt tên cho mỗi cuộc trò chuyện theo nội dung của nó',
    },
    SendPreviewBubble: {
      Title: 'Bong bóng xem trước',
      SubTitle: 'Xem trước Markdown của tin nhắn trong khi nhập',
    },
    Mask: {
      Splash: {
        Title: 'Màn hình chọn mặt nạ',
        SubTitle: 'Hiện trang chọn mặt nạ khi tạo cuộc trò chuyện mới',
      },
      Builtin: {
        Title: 'Ẩn mặt nạ có sẵn',
        SubTitle: 'Chỉ hiện mặt nạ của bạn trong danh sách mặt nạ',
      },
    },
    Prompt: {
      Disable: {
        Title: 'Tắt tự động gợi ý',
        SubTitle: 'Gõ / ở đầu ô nhập để tìm lệnh gợi ý',
      },
      List: 'Danh sách lệnh gợi ý',
      ListCount: (builtin: number, custom: number) => `${builtin} có sẵn, ${custom} do bạn tạo`,
      Edit: 'Chỉnh sửa',
      Modal: {
        Title: 'Danh sách lệnh gợi ý',
        Add: 'Thêm mới',
        Search: 'Tìm lệnh gợi ý',
        Delete: 'Xóa',
        View: 'Xem',
        Copy: 'Sao chép',
        Empty: 'Không tìm thấy lệnh gợi ý nào',
      },
      EditModal: {
        Title: 'Sửa lệnh gợi ý',
        ViewTitle: 'Xem lệnh gợi ý',
        TitleLabel: 'Tiêu đề',
        TitlePlaceholder: 'Tiêu đề lệnh gợi ý',
        ContentLabel: 'Nội dung',
        ContentPlaceholder: 'Điều bạn muốn mô hình làm',
        ReadOnly: 'Không thể sửa lệnh gợi ý có sẵn',
      },
      NewPrompt: {
        Title: 'Lệnh gợi ý trống',
        Content: 'Nội dung lệnh gợi ý trống',
      },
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
      CloudState: 'Lần cập nhật gần nhất',
      NotSyncYet: 'Chưa thực hiện đồng bộ',
      Success: 'Đồng bộ thành công',
      Fail: 'Đồng bộ thất bại',
      ImportFailed: 'Nhập không thành công',
      LocalState: 'Dữ liệu cục bộ',
      Overview: (overview: { chat: number; message: number; prompt: number; mask: number }) =>
        `${overview.chat} cuộc trò chuyện, ${overview.message} tin nhắn, ${overview.prompt} lệnh, ${overview.mask} mặt nạ`,
      Config: {
        Modal: {
          Title: 'Cấu hình đồng bộ',
          Check: 'Kiểm tra kết nối',
          Checking: 'Đang kiểm tra kết nối…',
          CheckSuccess: 'Kết nối hoạt động',
          CheckFailed: 'Không kết nối được dịch vụ đồng bộ',
        },
        SyncType: {
          Title: 'Kiểu đồng bộ',
          SubTitle: 'Chọn dịch vụ lưu dữ liệu đồng bộ của bạn',
        },
        Proxy: {
          Title: 'Bật proxy CORS',
          SubTitle: 'Gửi yêu cầu đồng bộ qua proxy để tránh giới hạn của trình duyệt',
        },
        ProxyUrl: {
          Title: 'Địa chỉ proxy',
          SubTitle: 'Địa chỉ dịch vụ proxy chuyển tiếp các yêu cầu đồng bộ',
        },
        WebDav: {
          Endpoint: 'Địa chỉ WebDAV',
          EndpointPlaceholder: 'https://example.com/dav/',
          UserName: 'Tên người dùng',
          Password: 'Mật khẩu',
        },
        UpStash: {
          Endpoint: 'Địa chỉ REST của UpStash Redis',
          EndpointPlaceholder: 'https://example.upstash.io',
          UserName: 'Tên bản sao lưu',
          UserNamePlaceholder: 'marlo-web',
          Password: 'Token REST của UpStash Redis',
        },
        ShowSecret: 'Hiện',
        HideSecret: 'Ẩn',
      },
    },
    Access: {
      SaasStart: {
        Title: 'Sử dụng KivoAPI',
        Label: ' (Lựa chọn tiết kiệm nhất)',
        SubTitle:
          'Được KivoAPI chính thức duy trì, sẵn sàng sử dụng mà không cần cấu hình, hỗ trợ các mô hình lớn mới nhất',
        ChatNow: 'Chat ngay',
      },
      AccessCode: {
        Title: 'Mã truy cập',
        SubTitle: 'Trang này được bảo vệ bằng mã truy cập',
        Placeholder: 'Nhập mã',
      },
      CustomEndpoint: {
        Title: 'Địa chỉ tùy chỉnh',
        SubTitle: 'Dùng địa chỉ dịch vụ và key của riêng bạn',
      },
      Provider: {
        Title: 'Nhà cung cấp mô hình',
        SubTitle: 'Chuyển đổi giữa các nhà cung cấp',
      },
      KivoAPI: {
        Endpoint: {
          Title: 'Địa chỉ giao diện',
          SubTitle: 'Ví dụ: ',
        },
      },
      OpenAI: keyAndEndpoint('OpenAI'),
      Azure: {
        ApiKey: apiKeyRow('Azure'),
        Endpoint: endpointRow('Azure'),
        ApiVersion: apiVersionRow('Azure'),
      },
      Google: {
        ApiKey: apiKeyRow('Google'),
        Endpoint: endpointRow('Google'),
        ApiVersion: apiVersionRow('Google'),
        SafetySettings: {
          Title: 'Bộ lọc an toàn',
          SubTitle: 'Mức độ Google chặn nội dung nhạy cảm',
        },
      },
      Anthropic: {
        ApiKey: apiKeyRow('Anthropic'),
        Endpoint: endpointRow('Anthropic'),
        ApiVersion: apiVersionRow('Anthropic'),
      },
      Baidu: {
        ApiKey: apiKeyRow('Baidu'),
        SecretKey: secretKeyRow('Baidu', 'Secret Key'),
        Endpoint: endpointRow('Baidu'),
      },
      Tencent: {
        ApiKey: apiKeyRow('Tencent'),
        SecretKey: secretKeyRow('Tencent', 'Secret Key'),
        SecretId: secretKeyRow('Tencent', 'Secret ID'),
        Endpoint: endpointRow('Tencent'),
      },
      ByteDance: keyAndEndpoint('ByteDance'),
      Alibaba: keyAndEndpoint('Alibaba'),
      Moonshot: keyAndEndpoint('Moonshot'),
      DeepSeek: keyAndEndpoint('DeepSeek'),
      XAI: keyAndEndpoint('xAI'),
      ChatGLM: keyAndEndpoint('ChatGLM'),
      SiliconFlow: keyAndEndpoint('SiliconFlow'),
      Stability: keyAndEndpoint('Stability'),
      Iflytek: {
        ApiKey: apiKeyRow('iFlytek'),
        ApiSecret: secretKeyRow('iFlytek', 'API Secret'),
        Endpoint: endpointRow('iFlytek'),
      },
      AI302: keyAndEndpoint('302.AI'),
      CustomModel: {
        Title: 'Mô hình tùy chỉnh',
        SubTitle: 'Tên các mô hình bổ sung, cách nhau bằng dấu phẩy',
        Placeholder: 'model1,model2,model3',
      },
    },
    Usage: {
      Title: 'Tra cứu số dư',
      SubTitle: (used: unknown, total: unknown) =>
        `Đã sử dụng trong tháng: ${used ?? '[?]'} credit, Số dư hiện có: ${total ?? '[?]'} credit`,
      IsChecking: 'Đang kiểm tra...',
      Check: 'Kiểm tra',
      NoAccess: 'Kết nối tài khoản để xem số dư',
    },
    Model: 'Mô hình (model)',
    CompressModel: {
      Title: 'Mô hình nén',
      SubTitle: 'Mô hình dùng để nén lịch sử và đặt tiêu đề',
    },
    Temperature: {
      Title: 'Độ ngẫu nhiên (temperature)',
      SubTitle: 'Giá trị càng cao, câu trả lời càng đa dạng',
    },
    TopP: {
      Title: 'Lấy mẫu hạt nhân (top_p)',
      SubTitle: 'Không nên thay đổi cùng lúc với độ ngẫu nhiên',
    },
    MaxTokens: {
      Title: 'Giới hạn phản hồi (max_tokens)',
      SubTitle: 'Số token tối đa của đầu vào và nội dung được tạo',
    },
    Effort: {
      Title: 'Cường độ suy luận (effort)',
      SubTitle: 'KivoAPI: auto / none / low / medium / high / max',
    },
    PresencePenalty: {
      Title: 'Độ mới của chủ đề (presence_penalty)',
      SubTitle: 'Giá trị càng cao, càng dễ mở rộng sang chủ đề mới',
    },
    FrequencyPenalty: {
      Title: 'Hình phạt tần suất (frequency_penalty)',
      SubTitle: 'Giá trị càng cao, càng ít lặp lại câu chữ',
    },
    InjectSystemPrompts: {
      Title: 'Tiêm thông báo hệ thống',
      SubTitle: 'Mở đầu mỗi yêu cầu bằng lời nhắc hệ thống nêu tên mô hình và ngày hiện tại',
    },
    InputTemplate: {
      Title: 'Xử lý đầu vào của người dùng',
      SubTitle: 'Tin nhắn mới nhất được điền vào mẫu này',
    },
    HistoryCount: {
      Title: 'Số tin nhắn lịch sử kèm theo',
      SubTitle: 'Số tin nhắn đã gửi được kèm theo mỗi yêu cầu',
    },
    CompressThreshold: {
      Title: 'Ngưỡng nén tin nhắn lịch sử',
      SubTitle: 'Nén lịch sử khi các tin nhắn chưa nén vượt quá độ dài này',
    },
    Realtime: {
      Enable: {
        Title: 'Trò chuyện thời gian thực',
        SubTitle: 'Trò chuyện với mô hình bằng giọng nói',
      },
      Provider: {
        Title: 'Nhà cung cấp thời gian thực',
        SubTitle: 'Dịch vụ xử lý cuộc trò chuyện bằng giọng nói',
      },
      Model: {
        Title: 'Mô hình thời gian thực',
        SubTitle: 'Mô hình dùng cho cuộc trò chuyện bằng giọng nói',
      },
      ApiKey: {
        Title: 'API Key',
        SubTitle: 'Key của nhà cung cấp thời gian thực',
        Placeholder: 'API Key',
      },
      Azure: {
        Endpoint: {
          Title: 'Địa chỉ Azure',
          SubTitle: 'Địa chỉ tài nguyên Azure OpenAI của bạn',
        },
        Deployment: {
          Title: 'Tên triển khai',
          SubTitle: 'Tên bản triển khai thời gian thực',
        },
      },
      Temperature: {
        Title: 'Độ ngẫu nhiên thời gian thực',
        SubTitle: 'Giá trị càng cao, câu trả lời càng đa dạng',
      },
      Voice: {
        Title: 'Giọng nói',
        SubTitle: 'Giọng dùng để nói câu trả lời',
      },
    },
    TTS: {
      Enable: {
        Title: 'Bật đọc văn bản (TTS)',
        SubTitle: 'Đọc to câu trả lời',
      },
      Engine: 'Công cụ TTS',
      Model: 'Mô hình',
      Voice: {
        Title: 'Giọng đọc',
        SubTitle: 'Giọng dùng để đọc câu trả lời',
      },
      Speed: {
        Title: 'Tốc độ',
        SubTitle: 'Tốc độ đọc câu trả lời',
      },
    },
  },
  Store: {
    DefaultTopic: 'Trò chuyện mới',
    BotHello: 'Xin chào! Hôm nay tôi có thể giúp gì cho bạn?',
    Error: 'Đã xảy ra lỗi, vui lòng thử lại sau.',
    Prompt: {
      History: (content: string) =>
        'Đây là tóm tắt cuộc trò chuyện lịch sử như tiền đề: ' + content,
      Topic:
        'Sử dụng bốn đến năm từ để trả lại chủ đề tóm tắt của câu này, không giải thích, không dấu câu, không từ cảm thán, không văn bản thừa, không in đậm, nếu không có chủ đề, hãy trả lại "Tán gẫu"',
      Summarize:
        'Tóm tắt nội dung cuộc trò chuyện một cách ngắn gọn, dùng làm gợi ý ngữ cảnh cho các lần sau, giữ trong vòng 200 từ',
    },
  },
  Copy: {
    Success: 'Đã sao chép vào bộ nhớ tạm',
    Failed: 'Sao chép thất bại, vui lòng cấp quyền truy cập bộ nhớ tạm',
  },
  Download: {
    Success: 'Nội dung đã được tải xuống thư mục của bạn.',
    Failed: 'Tải xuống thất bại.',
  },
  Context: {
    Toast: (count: number) => `Bao gồm ${count} lệnh gợi ý đã định sẵn`,
    Edit: 'Cài đặt cuộc trò chuyện hiện tại',
    Add: 'Thêm một cuộc trò chuyện',
    Clear: 'Ngữ cảnh đã được xóa',
    Revert: 'Khôi phục ngữ cảnh',
    Role: 'Vai trò',
    Placeholder: 'Nội dung lời nhắc',
    Delete: 'Xóa lời nhắc',
    Insert: 'Chèn lời nhắc bên dưới',
    Drag: 'Kéo để sắp xếp lại',
  },
  Mcp: {
    Name: 'MCP',
    Title: 'Chợ MCP',
    SubTitle: 'Các máy chủ công cụ mà mô hình có thể gọi',
    Unavailable: 'Máy chủ công cụ không khả dụng trong ứng dụng desktop.',
    Search: 'Tìm máy chủ công cụ',
    Empty: 'Không tìm thấy máy chủ công cụ nào',
    Tools: (count: number) => `${count} công cụ`,
    Actions: {
      Add: 'Thêm',
      Configure: 'Cấu hình',
      Remove: 'Gỡ bỏ',
      Pause: 'Tạm dừng',
      Resume: 'Tiếp tục',
      Restart: 'Khởi động lại',
      ViewTools: 'Xem công cụ',
    },
    Status: {
      Active: 'Đang chạy',
      Paused: 'Đã tạm dừng',
      Starting: 'Đang khởi động',
      Error: 'Lỗi',
      Undefined: 'Chưa thêm',
    },
    Config: {
      Title: 'Cấu hình máy chủ',
      Save: 'Lưu',
      Required: (name: string) => `Cần nhập ${name}`,
      Failed: 'Không khởi động được máy chủ',
    },
  },
  FineTuned: {
    Sysmessage: 'Bạn là một trợ lý',
  },
  SearchChat: {
    Name: 'Tìm kiếm',
    Page: {
      Title: 'Tìm trong lịch sử trò chuyện',
      Search: 'Nhập từ khóa tìm kiếm',
      NoResult: 'Không tìm thấy kết quả nào',
      NoData: 'Không có dữ liệu',
      Loading: 'Đang tải',
      SubTitle: (count: number) => `Tìm thấy ${count} kết quả`,
    },
    Item: {
      View: 'Xem',
    },
  },
  Plugin: {
    Name: 'Plugin',
    Page: {
      Title: 'Plugin',
      SubTitle: (count: number) => `${count} plugin`,
      Search: 'Tìm plugin',
      Create: 'Thêm plugin',
      Find: 'Xem thêm plugin',
    },
    Item: {
      Info: (count: number) => `${count} thao tác`,
      View: 'Xem',
      Edit: 'Chỉnh sửa',
      Delete: 'Xóa',
      DeleteConfirm: 'Xóa plugin này?',
    },
    Auth: {
      None: 'Không có',
      Basic: 'Basic',
      Bearer: 'Bearer',
      Custom: 'Tùy chỉnh',
      CustomHeader: 'Tên header hoặc tham số',
      Token: 'Token',
      Proxy: 'Dùng proxy',
      ProxyDescription: 'Gửi lệnh gọi qua proxy khi máy chủ chặn yêu cầu khác nguồn',
      Location: 'Gửi thông tin xác thực trong',
      LocationHeader: 'Header',
      LocationQuery: 'Tham số truy vấn',
      LocationBody: 'Nội dung yêu cầu',
    },
    EditModal: {
      Title: (readonly: boolean) => (readonly ? 'Xem plugin' : 'Sửa plugin'),
      Download: 'Tải xuống',
      Auth: 'Kiểu xác thực',
      Content: 'Lược đồ OpenAPI',
      Load: 'Tải từ địa chỉ',
      Method: 'Phương thức',
      Error: 'Không đọc được lược đồ OpenAPI',
    },
  },
  Mask: {
    Name: 'Mặt nạ',
    Page: {
      Title: 'Mặt nạ',
      SubTitle: (count: number) => `${count} mặt nạ`,
      Search: 'Tìm mặt nạ',
      Create: 'Tạo mới',
    },
    Item: {
      Info: (count: number) => `${count} lời nhắc`,
      Chat: 'Trò chuyện',
      View: 'Xem',
      Edit: 'Chỉnh sửa',
      Delete: 'Xóa',
      DeleteConfirm: 'Xóa mặt nạ này?',
    },
    EditModal: {
      Title: (readonly: boolean) => (readonly ? 'Xem mặt nạ' : 'Sửa mặt nạ'),
      Download: 'Tải xuống',
      Clone: 'Nhân bản',
    },
    Config: {
      Avatar: 'Ảnh đại diện của bot',
      Name: 'Tên bot',
      Sync: {
        Title: 'Dùng cấu hình chung',
        SubTitle: 'Dùng cài đặt mô hình chung cho cuộc trò chuyện này',
        Confirm: 'Thay cấu hình riêng bằng cấu hình chung?',
      },
      HideContext: {
        Title: 'Ẩn lời nhắc ngữ cảnh',
        SubTitle: 'Không hiện lời nhắc ngữ cảnh trong cuộc trò chuyện',
      },
      Artifacts: {
        Title: 'Bật artifact',
        SubTitle: 'Cho phép xem trước và chia sẻ trang HTML',
      },
      CodeFold: {
        Title: 'Bật thu gọn mã',
        SubTitle: 'Thu gọn khối mã dài, kèm nút để mở rộng',
      },
      Share: {
        Title: 'Chia sẻ mặt nạ này',
        SubTitle: 'Sao chép liên kết mở cuộc trò chuyện với mặt nạ này',
        Action: 'Sao chép liên kết',
      },
    },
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
  UI: {
    Confirm: 'Xác nhận',
    Cancel: 'Hủy',
    Close: 'Đóng',
    Create: 'Tạo mới',
    Edit: 'Chỉnh sửa',
    Delete: 'Xóa',
    Save: 'Lưu',
    Config: 'Cấu hình',
    Sync: 'Đồng bộ',
    Export: 'Xuất',
    Import: 'Nhập',
    Loading: 'Đang tải…',
  },
  Exporter: {
    Description: {
      Title: 'Chỉ hiển thị các tin nhắn sau lần xóa ngữ cảnh gần nhất',
    },
    Model: 'Mô hình',
    Messages: 'Tin nhắn',
    Topic: 'Chủ đề',
    Time: 'Thời gian',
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
      BalanceFailed: 'Không cập nhật được số dư. Hãy thử lại sau.',
      Expired:
        'KivoAPI không chấp nhận phiên đăng nhập của bạn. Hãy kết nối lại tài khoản để tiếp tục trò chuyện.',
      OpenWeb: 'Đã mở trình duyệt, vui lòng đăng nhập và cấp quyền.',
      Success: (name: string) => `Đã kết nối thành công: ${name}`,
      Failed: (error: string) => `Kết nối thất bại: ${error}`,
      Needed: 'Vui lòng kết nối tài khoản KivoAPI để bắt đầu chat',
    },
    Files: {
      Unsupported: (name: string) => `Không hỗ trợ loại file: ${name}`,
      AttachedFiles: (count: number) => `Đã gắn ${count} file`,
      AttachedImages: (count: number) => `Đã gắn ${count} ảnh`,
      OverQuota: (used: string, max: string) =>
        `Đã vượt quota lưu trữ (${used} / ${max}). Hãy xoá bớt cuộc trò chuyện cũ hoặc lưu file về máy.`,
      UploadFailed: (error: string) => `Upload thất bại: ${error}`,
      Unreachable: 'không kết nối được KivoAPI',
      SwitchedModel: (name: string) => `Đã chuyển sang model ${name} để xử lý`,
      Title: 'Quản lý file lưu trữ',
      Usage: (used: string, max: string, count: number) =>
        `Đang dùng ${used} / ${max} — ${count} file.`,
      OverQuotaMark: ' ⚠ Đã vượt quota.',
      Intro: 'Xem, xoá hoặc lưu về máy các file bạn đã đính kèm đang lưu trên server.',
      Open: 'Quản lý file',
      Refresh: 'Cập nhật',
      RefreshLabel: 'Cập nhật dung lượng',
      ListFailed: 'Không lấy được danh sách file. Kiểm tra kết nối mạng.',
      SummaryUsing: 'Đang dùng ',
      SummaryOf: ' trong tổng quota ',
      SummaryCount: (count: number) => ` · ${count} file.`,
      Empty: 'Chưa có file nào trên server. File bạn đính kèm sẽ hiện ở đây.',
      OrphanGroup: 'File mồ côi (không thuộc topic nào)',
      TopicGroup: (id: string) => `Topic ${id}`,
      GroupInfo: (count: number, size: string) => `${count} file · ${size}`,
      Selected: (count: number, size: string) => `Đã chọn ${count} file — ${size}`,
      Delete: 'Xoá trên server',
      Save: 'Lưu về máy',
      Artifact: 'AI tạo',
      Deleted: (count: number) => `Đã xoá ${count} file trên server.`,
      Saved: (count: number) => `Đã lưu ${count} file về máy. Xoá trên server để giảm dung lượng.`,
    },
  },
  URLCommand: {
    Code: 'Phát hiện mã truy cập trong liên kết, xác nhận áp dụng? ',
    Settings: 'Phát hiện cài đặt trong liên kết, xác nhận áp dụng?',
  },
  SdPanel: {
    Prompt: 'Mô tả ảnh',
    NegativePrompt: 'Mô tả loại trừ',
    PleaseInput: (name: string) => `Vui lòng nhập ${name}`,
    AspectRatio: 'Tỷ lệ khung hình',
    ImageStyle: 'Phong cách ảnh',
    OutFormat: 'Định dạng đầu ra',
    AIModel: 'Mô hình AI',
    ModelVersion: 'Phiên bản mô hình',
    Seed: 'Hạt giống (seed)',
    SeedHint: '0 sẽ chọn hạt giống ngẫu nhiên',
    Submit: 'Gửi',
    ParamIsRequired: (name: string) => `Cần nhập ${name}`,
    Styles: {
      D3Model: 'Mô hình 3D',
      AnalogFilm: 'Phim analog',
      Anime: 'Anime',
      Cinematic: 'Điện ảnh',
      ComicBook: 'Truyện tranh',
      DigitalArt: 'Nghệ thuật số',
      Enhance: 'Tăng cường',
      FantasyArt: 'Nghệ thuật giả tưởng',
      Isometric: 'Đẳng cự',
      LineArt: 'Nét vẽ',
      LowPoly: 'Low poly',
      ModelingCompound: 'Đất nặn',
      NeonPunk: 'Neon punk',
      Origami: 'Gấp giấy',
      Photographic: 'Nhiếp ảnh',
      PixelArt: 'Pixel art',
      TileTexture: 'Họa tiết lát gạch',
    },
  },
  Sd: {
    SubTitle: (count: number) => `${count} ảnh`,
    Actions: {
      Params: 'Xem tham số',
      Copy: 'Sao chép mô tả',
      Delete: 'Xóa',
      Retry: 'Thử lại',
      ReturnHome: 'Về trang chủ',
      History: 'Lịch sử',
    },
    EmptyRecord: 'Chưa có ảnh nào',
    Status: {
      Name: 'Trạng thái',
      Success: 'Thành công',
      Error: 'Lỗi',
      Wait: 'Đang chờ',
      Running: 'Đang chạy',
    },
    Danger: {
      Delete: 'Xác nhận xóa?',
    },
    GenerateParams: 'Tham số tạo ảnh',
    Detail: 'Chi tiết',
    Submitted: 'Đã thêm tác vụ vào danh sách',
  },
  DataSafety: {
    KeptAside:
      'Không đọc được một phần dữ liệu đã lưu. Dữ liệu đó được giữ lại nguyên vẹn và chương trình khởi động mà không có nó.',
    Unreadable:
      'Không đọc được một phần dữ liệu đã lưu nên chương trình khởi động mà không có nó. Dữ liệu trên đĩa vẫn được giữ nguyên.',
    ExportKept: 'Lưu dữ liệu được giữ lại',
    ExportAll: 'Xuất toàn bộ dữ liệu',
    Dismiss: 'Đóng',
    Interrupted: 'Câu trả lời này bị ngắt khi chương trình đóng.',
    RenderFailed: 'Không thể hiển thị tin nhắn này.',
    Retry: 'Thử lại',
  },
};

export default vi;
