// The English text table: every text of the page, and the base that other languages
// override. Its type is the shape of every other language's table, and the tests name any
// key that a language leaves in English.

// The provider rows of the access settings repeat one pattern; building them keeps the
// wording of the sixteen providers in step.
const apiKeyRow = (provider: string) => ({
  Title: `${provider} API Key`,
  SubTitle: `Your own ${provider} key, used instead of the access code`,
  Placeholder: `${provider} API Key`,
});
const endpointRow = (provider: string) => ({
  Title: 'Endpoint Address',
  SubTitle: `Base address of the ${provider} API. Example: `,
});
const secretKeyRow = (provider: string, field: string) => ({
  Title: `${provider} ${field}`,
  SubTitle: `The ${field.toLowerCase()} issued with your ${provider} account`,
  Placeholder: `${provider} ${field}`,
});
const apiVersionRow = (provider: string) => ({
  Title: 'API Version',
  SubTitle: `The ${provider} API version sent with each request`,
});
const keyAndEndpoint = (provider: string) => ({
  ApiKey: apiKeyRow(provider),
  Endpoint: endpointRow(provider),
});

// A count with its noun: "1 message", "2 messages".
const englishPlural = new Intl.PluralRules('en-US');
const counted = (count: number, one: string, other: string) =>
  `${count} ${englishPlural.select(count) === 'one' ? one : other}`;

const en = {
  WIP: {
    ComingSoon: 'Coming soon…',
    NotOnDesktop: 'This feature is not available in the desktop app.',
  },
  Error: {
    Unauthorized: '\u{1F606} Click **Connect** on the left to start chatting \u{1F680}',
    Network: 'Network error. Check your connection and try again.',
    Timeout: 'The request took too long and was stopped. Please try again.',
    Unknown: 'Something went wrong. Please try again.',
    Crash: {
      Title: 'Oops, something went wrong!',
      Stack: 'Component stack',
      Hint: 'A backup of your data is saved before anything is cleared.',
    },
  },
  Auth: {
    Return: 'Return',
    Title: 'Access Code Required',
    Tips: 'This site is protected. Enter the access code given by its administrator.',
    SubTips: 'Or use your own OpenAI or Google API key',
    Input: 'Enter the access code',
    Confirm: 'Confirm',
    Later: 'Later',
    SaasTips: 'Rather not set anything up? Use KivoAPI right away',
    TopTips: '\u{1F973} Try KivoAPI: the latest models, no setup needed',
    OpenAIKey: {
      Title: 'OpenAI API Key',
      Placeholder: 'Enter your OpenAI API key',
    },
    GoogleKey: {
      Title: 'Google API Key',
      Placeholder: 'Enter your Google API key',
    },
    Website: 'Visit the KivoAPI website',
    DismissBanner: 'Dismiss',
  },
  ChatItem: {
    ChatItemCount: (count: number) => counted(count, 'message', 'messages'),
    Delete: 'Delete chat',
    Drag: 'Drag to reorder',
  },
  Chat: {
    SubTitle: (count: number) => counted(count, 'message', 'messages'),
    InputPlaceholder: 'Type a message...',
    Send: 'Send',
    Thinking: 'Thinking…',
    Reasoning: {
      Done: (seconds: number) => `Thought for ${seconds} s`,
      Untimed: 'Reasoning',
      Show: 'Show the reasoning',
      Hide: 'Hide the reasoning',
    },
    Welcome: {
      Title: 'What shall we talk about?',
      ConnectHint: 'Connect your KivoAPI account, then type a message below to start.',
      PromptsHint: 'Type a message below, or start from an example:',
    },
    MessageDeleted: 'Message deleted',
    CodeBlock: {
      Save: 'Save as file',
      Wrap: 'Wrap',
      NoWrap: 'Stop wrapping lines',
      ShowSource: 'Show the diagram code',
      HideSource: 'Hide the diagram code',
    },
    Typing: 'Typing…',
    IsContext: 'Contextual Prompt',
    Rename: 'Rename Chat',
    DeleteMessageToast: 'Message deleted',
    Revert: 'Revert',
    LongText: {
      Notice: (length: number, shown: number) =>
        shown < length
          ? `This message is very long (${length.toLocaleString('en-US')} characters): its first ${shown.toLocaleString('en-US')} are shown as plain text.`
          : `This message is very long (${length.toLocaleString('en-US')} characters), so it is shown as plain text.`,
      ShowAll: 'Show All',
      Render: 'Render as Markdown',
    },
    ImageGen: {
      Generating: 'Generating image',
      Failed: 'Image generation failed',
      EditFailed: 'Image edit failed',
      Editing: 'Editing this image',
    },
    ImageView: {
      Title: 'Image',
      Open: 'View the image at full size',
      Alt: 'Image in the chat',
      Save: 'Save image',
    },
    Roles: {
      system: 'System',
      user: 'User',
      assistant: 'Assistant',
    },
    Actions: {
      ChatList: 'Go To Chat List',
      Export: 'Export All Messages as Markdown',
      RefreshTitle: 'Refresh Title',
      RefreshToast: 'Title refresh request sent',
      Stop: 'Stop',
      Retry: 'Retry',
      Delete: 'Delete',
      Pin: 'Pin',
      PinToastContent: 'Pinned 1 message to contextual prompts',
      PinToastAction: 'View',
      Copy: 'Copy',
      EditResend: 'Edit & Resend',
      SaveResend: 'Save & Resend',
      SaveResendHint:
        'Save the edited content, remove the following messages and resend from here.',
      CancelEdit: 'Cancel edit',
      EditPlaceholder: 'Edit your message…',
      Speech: 'Play',
      StopSpeech: 'Stop',
      FullScreen: 'Full Screen',
      ExitFullScreen: 'Exit Full Screen',
    },
    InputActions: {
      Stop: 'Stop',
      ToBottom: 'To Latest',
      Settings: 'Settings',
      UploadImage: 'Upload Images',
      UploadFile: 'Attach file',
      Uploading: 'Uploading…',
      RemoveImage: 'Remove image',
      RemoveFile: 'Remove file',
      RealtimeChat: 'Realtime Chat',
      UploadImageFailed: 'Could not add the image: ',
      PasteImageFailed: 'Could not paste the image: ',
    },
    Activity: {
      Searching: 'Searching the web…',
      SearchingTip: 'Searching the web',
      CreatingFile: 'Creating file…',
      CreatingFileTip: 'Creating file',
    },
    Failure: {
      RateLimited: (seconds?: number) =>
        seconds
          ? `KivoAPI is receiving too many requests. Try again in ${counted(seconds, 'second', 'seconds')}.`
          : 'KivoAPI is receiving too many requests. Try again in a moment.',
      ServiceMessage: (message: string) => `KivoAPI could not answer: ${message}`,
      ServiceStatus: (status: number) =>
        `KivoAPI could not answer (error ${status}). Try again later.`,
      Unreachable: (address: string) =>
        `Cannot reach the KivoAPI service at ${address}. Check your connection and try again.`,
      Refused: 'KivoAPI did not accept your sign-in. Reconnect your account to keep chatting.',
      Empty: 'KivoAPI sent an empty answer. Try again.',
      Unknown: 'The answer failed. Try again.',
      Details: 'Details',
    },
    Citations: {
      Title: 'Sources',
      More: (count: number) => `Show ${counted(count, 'more source', 'more sources')}`,
      Less: 'Show less',
    },
    ImageMode: {
      On: 'Turn off image mode',
      Off: 'Create or edit images right in the chat',
    },
    Tools: {
      Running: 'Running…',
      Success: 'Finished',
      Failed: 'Failed',
    },
    Commands: {
      new: 'Start a new chat',
      newm: 'Start a new chat with mask',
      next: 'Next Chat',
      prev: 'Previous Chat',
      clear: 'Clear Context',
      fork: 'Copy Chat',
      del: 'Delete Chat',
    },
    Shortcuts: {
      Title: 'Keyboard Shortcuts',
      NewChat: 'Start a new chat',
      FocusInput: 'Focus the input box',
      CopyLastCode: 'Copy the last code block',
      CopyLastMessage: 'Copy the last reply',
      ClearContext: 'Clear or restore the context',
      PrevChat: 'Previous chat',
      NextChat: 'Next chat',
      ShowSheet: 'Show the keyboard shortcuts',
      Send: 'Send the message',
      RecallInput: 'Bring back the last sent message (empty input box)',
      StopAnswer: 'Stop the answer (empty input box)',
      SaveEdit: 'Save and resend an edited message',
      Zoom: 'Zoom in or out',
      ZoomReset: 'Reset the zoom',
    },
    EditMessage: {
      Title: 'Edit All Messages',
      DialogTitle: 'Edit Chat',
      Topic: {
        Title: 'Topic',
        SubTitle: 'Change the current topic',
      },
    },
    Config: {
      Reset: 'Reset to Default',
      SaveAs: 'Save as Mask',
    },
  },
  Export: {
    Title: 'Export Messages',
    Copy: 'Copy All',
    Download: 'Download',
    Share: 'Share to ShareGPT',
    MessageFromYou: 'Message From You',
    MessageFromBot: 'Message From AI Assistant',
    Format: {
      Title: 'Export Format',
      SubTitle: 'Markdown text, a picture or a JSON file',
      Text: 'Text',
      Image: 'Image',
      Json: 'JSON',
    },
    IncludeContext: {
      Title: 'Including Context',
      SubTitle: "Also export the mask's contextual prompts",
    },
    IncludeReasoning: {
      Title: 'Including the reasoning',
      Heading: 'Reasoning',
    },
    Steps: {
      Select: 'Select',
      Preview: 'Preview',
    },
    Image: {
      Toast: 'Capturing Image...',
      Modal: 'Long press or right click to save image',
      Failed: 'Could not create the image',
    },
    Artifacts: {
      Title: 'Share Artifacts',
      Error: 'Share Error',
      Run: 'Run preview',
      Stop: 'Close preview',
      Reload: 'Reload preview',
      FullScreen: 'Full screen',
      WindowTitle: 'HTML preview',
      OpenFailed: 'The preview could not be opened',
    },
    ShareLink: {
      Title: 'Share Link',
      Copy: 'Copy Link',
      Open: 'Open Link',
    },
    NoSelection: 'Select at least one message to export',
  },
  Select: {
    Search: 'Search',
    All: 'Select All',
    Latest: 'Select Latest',
    Clear: 'Clear',
    Count: (selected: number, total: number) => `${selected} of ${total} selected`,
    Empty: 'No messages match',
  },
  Memory: {
    Title: 'Memory Prompt',
    EmptyContent: 'Nothing yet.',
    Send: 'Send Memory',
    Copy: 'Copy Memory',
    Reset: 'Reset Session',
    ResetConfirm:
      'Resetting will clear the current conversation history and historical memory. Are you sure you want to reset?',
  },
  Home: {
    NewChat: 'New Chat',
    DeleteChat: 'Confirm to delete the selected conversation?',
    DeleteToast: 'Chat Deleted',
    Revert: 'Revert',
    Settings: 'Settings',
    SearchChat: 'Search Chats',
    Masks: 'Masks',
    Plugins: 'Plugins',
    NoChats: 'No conversations yet',
    ChatPanel: {
      Title: 'Chats',
      Count: (count: number) => counted(count, 'chat', 'chats'),
      Open: 'Open the chat list',
      Close: 'Close the chat list',
    },
  },
  Settings: {
    Title: 'Settings',
    SubTitle: 'All Settings',
    Danger: {
      Title: 'Danger Zone',
      Reset: {
        Title: 'Reset All Settings',
        SubTitle: 'Return every setting to its default value',
        Action: 'Reset',
        Confirm: 'Confirm to reset all settings to default?',
      },
      Clear: {
        Title: 'Clear All Data',
        SubTitle: 'Delete every conversation, setting and the account connection',
        Action: 'Clear',
        Confirm: 'Confirm to clear all messages and settings?',
      },
    },
    Lang: {
      Name: 'Language',
      All: 'All Languages',
    },
    SendKey: 'Send Key',
    Theme: 'Theme',
    ThemeOptions: {
      auto: 'Follow System',
      dark: 'Dark',
      light: 'Light',
    },
    FontSize: {
      Title: 'Font Size',
      SubTitle: 'Font size of the chat content',
    },
    FontFamily: {
      Title: 'Chat Font Family',
      SubTitle: 'Leave empty to use the default font',
      Placeholder: 'Font Family Name',
    },
    Zoom: {
      Title: 'Interface Zoom',
      SubTitle: 'Zoom the whole app interface in or out (useful on 3K screens)',
      ZoomOut: 'Zoom out',
      Reset: 'Reset to 100%',
      ZoomIn: 'Zoom in',
    },
    AutoGenerateTitle: {
      Title: 'Auto Generate Title',
      SubTitle: 'Name each conversation from its content',
    },
    SendPreviewBubble: {
      Title: 'Send Preview Bubble',
      SubTitle: 'Preview the Markdown of your message while typing',
    },
    ReplyNotifications: {
      Title: 'Reply Notifications',
      SubTitle:
        'Tell me on the desktop when an answer is ready while the window is in the background',
    },
    ShortcutSheet: {
      Title: 'Keyboard Shortcuts',
      SubTitle: 'Every key the program answers to (Ctrl + /)',
      Show: 'Show',
    },
    Mask: {
      Splash: {
        Title: 'Mask Splash Screen',
        SubTitle: 'Show the mask picker when starting a new chat',
      },
      Builtin: {
        Title: 'Hide Builtin Masks',
        SubTitle: 'Only show your own masks in the mask lists',
      },
    },
    Prompt: {
      Disable: {
        Title: 'Disable auto-completion',
        SubTitle: 'Type / at the start of the input to find prompts',
      },
      List: 'Prompt List',
      ListCount: (builtin: number, custom: number) => `${builtin} built-in, ${custom} user-defined`,
      Edit: 'Edit',
      Modal: {
        Title: 'Prompt List',
        Add: 'Add One',
        Search: 'Search Prompts',
        Delete: 'Delete',
        View: 'View',
        Copy: 'Copy',
        Empty: 'No prompts found',
      },
      EditModal: {
        Title: 'Edit Prompt',
        ViewTitle: 'View Prompt',
        TitleLabel: 'Title',
        TitlePlaceholder: 'Prompt title',
        ContentLabel: 'Content',
        ContentPlaceholder: 'What the model should do',
        ReadOnly: 'Built-in prompts cannot be edited',
      },
      NewPrompt: {
        Title: 'Empty Prompt',
        Content: 'Empty Prompt Content',
      },
    },
    Update: {
      Version: (version: string) => `Version: ${version}`,
      IsLatest: 'Latest version',
      CheckUpdate: 'Check Update',
      IsChecking: 'Checking update...',
      FoundUpdate: (version: string) => `Found new version: ${version}`,
      GoToUpdate: 'Download new version',
      DownloadHint: 'Click to download the latest installer, then run the .exe to update.',
      WebHint: 'Open the releases page to download the latest version.',
    },
    Sync: {
      CloudState: 'Last Update',
      NotSyncYet: 'Not sync yet',
      Success: 'Sync Success',
      Fail: 'Sync Fail',
      ImportFailed: 'Failed to import from file',
      LocalState: 'Local Data',
      Overview: (overview: { chat: number; message: number; prompt: number; mask: number }) =>
        [
          counted(overview.chat, 'chat', 'chats'),
          counted(overview.message, 'message', 'messages'),
          counted(overview.prompt, 'prompt', 'prompts'),
          counted(overview.mask, 'mask', 'masks'),
        ].join(', '),
      Config: {
        Modal: {
          Title: 'Config Sync',
          Check: 'Check Connection',
          Checking: 'Checking the connection…',
          CheckSuccess: 'Connection works',
          CheckFailed: 'Could not reach the sync service',
        },
        SyncType: {
          Title: 'Sync Type',
          SubTitle: 'Choose the service that keeps your synced data',
        },
        Proxy: {
          Title: 'Enable CORS Proxy',
          SubTitle: 'Send sync requests through a proxy to get around browser restrictions',
        },
        ProxyUrl: {
          Title: 'Proxy Endpoint',
          SubTitle: 'Address of the proxy service that forwards sync requests',
        },
        WebDav: {
          Endpoint: 'WebDAV Endpoint',
          EndpointPlaceholder: 'https://example.com/dav/',
          UserName: 'User Name',
          Password: 'Password',
        },
        UpStash: {
          Endpoint: 'UpStash Redis REST URL',
          EndpointPlaceholder: 'https://example.upstash.io',
          UserName: 'Backup Name',
          UserNamePlaceholder: 'marlo-web',
          Password: 'UpStash Redis REST Token',
        },
        ShowSecret: 'Show',
        HideSecret: 'Hide',
      },
    },
    Access: {
      SaasStart: {
        Title: 'Use KivoAPI',
        Label: ' (Most Cost-Effective Option)',
        SubTitle: 'Maintained by KivoAPI, zero setup needed, unlock the latest models',
        ChatNow: 'Start Now',
      },
      AccessCode: {
        Title: 'Access Code',
        SubTitle: 'This site is protected by an access code',
        Placeholder: 'Enter Code',
      },
      CustomEndpoint: {
        Title: 'Custom Endpoint',
        SubTitle: 'Use your own service address and keys',
      },
      Provider: {
        Title: 'Model Provider',
        SubTitle: 'Switch between different providers',
      },
      KivoAPI: {
        Endpoint: {
          Title: 'Endpoint Address',
          SubTitle: 'Example: ',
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
          Title: 'Safety Filter',
          SubTitle: 'How strictly Google blocks sensitive content',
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
        Title: 'Custom Models',
        SubTitle: 'Extra model names, separated by commas',
        Placeholder: 'model1,model2,model3',
      },
    },
    Usage: {
      Title: 'Account Balance',
      SubTitle: (used: unknown, total: unknown) =>
        `Used this month ${used ?? '[?]'} credit, current balance ${total ?? '[?]'} credit`,
      IsChecking: 'Checking...',
      Check: 'Check',
      NoAccess: 'Connect your account to check balance',
    },
    Model: 'Model',
    CompressModel: {
      Title: 'Summary Model',
      SubTitle: 'Model used to compress history and generate titles',
    },
    Temperature: {
      Title: 'Temperature',
      SubTitle: 'Higher values give more varied answers',
    },
    TopP: {
      Title: 'Top P',
      SubTitle: 'Do not change this together with the temperature',
    },
    MaxTokens: {
      Title: 'Max Tokens',
      SubTitle: 'Maximum length of input and generated tokens',
    },
    Effort: {
      Title: 'Reasoning Effort',
      SubTitle: 'KivoAPI: auto / none / low / medium / high / max',
    },
    PresencePenalty: {
      Title: 'Presence Penalty',
      SubTitle: 'Higher values make new topics more likely',
    },
    FrequencyPenalty: {
      Title: 'Frequency Penalty',
      SubTitle: 'Higher values make repeated lines less likely',
    },
    InjectSystemPrompts: {
      Title: 'Inject System Prompts',
      SubTitle: 'Start every request with a system prompt naming the model and the date',
    },
    InputTemplate: {
      Title: 'Input Template',
      SubTitle: 'The latest message is filled into this template',
    },
    HistoryCount: {
      Title: 'Attached Messages Count',
      SubTitle: 'Number of sent messages attached per request',
    },
    CompressThreshold: {
      Title: 'History Compression Threshold',
      SubTitle: 'Compress the history when uncompressed messages exceed this length',
    },
    Realtime: {
      Enable: {
        Title: 'Realtime Chat',
        SubTitle: 'Talk with the model by voice',
      },
      Provider: {
        Title: 'Realtime Provider',
        SubTitle: 'Service that runs the voice conversation',
      },
      Model: {
        Title: 'Realtime Model',
        SubTitle: 'Model used for the voice conversation',
      },
      ApiKey: {
        Title: 'API Key',
        SubTitle: 'Key of the realtime provider',
        Placeholder: 'API Key',
      },
      Azure: {
        Endpoint: {
          Title: 'Azure Endpoint',
          SubTitle: 'Address of your Azure OpenAI resource',
        },
        Deployment: {
          Title: 'Deployment Name',
          SubTitle: 'Name of the realtime deployment',
        },
      },
      Temperature: {
        Title: 'Realtime Temperature',
        SubTitle: 'Higher values give more varied answers',
      },
      Voice: {
        Title: 'Voice',
        SubTitle: 'Voice used to speak the answers',
      },
    },
    TTS: {
      Enable: {
        Title: 'Enable TTS',
        SubTitle: 'Read answers aloud',
      },
      Engine: 'TTS Engine',
      Model: 'Model',
      Voice: {
        Title: 'Voice',
        SubTitle: 'Voice used to read the answers',
      },
      Speed: {
        Title: 'Speed',
        SubTitle: 'How fast the answers are read',
      },
    },
  },
  Store: {
    DefaultTopic: 'New Conversation',
    BotHello: 'Hello! How can I help you today?',
    Error: 'Something went wrong, please try again later.',
    Prompt: {
      History: (content: string) => 'This is a summary of the chat history as a recap: ' + content,
      Topic:
        'Please generate a four to five word title summarizing our conversation without any lead-in, punctuation, quotation marks, periods, symbols, bold text, or additional text. Remove enclosing quotation marks.',
      Summarize:
        'Summarize the discussion briefly in 200 words or less to use as a prompt for future context.',
    },
  },
  Copy: {
    Success: 'Copied to clipboard',
    Failed: 'Copy failed, please grant permission to access clipboard',
  },
  Download: {
    Success: 'Content downloaded to your directory.',
    Failed: 'Download failed.',
  },
  Context: {
    Toast: (count: number) => `With ${counted(count, 'contextual prompt', 'contextual prompts')}`,
    Edit: 'Current Chat Settings',
    Add: 'Add a Prompt',
    Clear: 'Context Cleared',
    Revert: 'Revert',
    Role: 'Role',
    Placeholder: 'Prompt content',
    Delete: 'Delete prompt',
    Insert: 'Insert a prompt below',
    Drag: 'Drag to reorder',
  },
  Mcp: {
    Name: 'MCP',
    Title: 'MCP Market',
    SubTitle: 'Tool servers the model can call',
    Unavailable: 'Tool servers are not available in the desktop app.',
    Search: 'Search tool servers',
    Empty: 'No tool servers found',
    Tools: (count: number) => counted(count, 'tool', 'tools'),
    Actions: {
      Add: 'Add',
      Configure: 'Configure',
      Remove: 'Remove',
      Pause: 'Pause',
      Resume: 'Resume',
      Restart: 'Restart',
      ViewTools: 'View Tools',
    },
    Status: {
      Active: 'Running',
      Paused: 'Paused',
      Starting: 'Starting',
      Error: 'Error',
      Undefined: 'Not added',
    },
    Config: {
      Title: 'Configure Server',
      Save: 'Save',
      Required: (name: string) => `${name} is required`,
      Failed: 'Could not start the server',
    },
  },
  FineTuned: {
    Sysmessage: 'You are an assistant that',
  },
  SearchChat: {
    Name: 'Search',
    Page: {
      Title: 'Search Chat History',
      Search: 'Enter search keywords',
      NoResult: 'No results found',
      NoData: 'No data',
      Loading: 'Loading',
      SubTitle: (count: number) => `Found ${counted(count, 'result', 'results')}`,
    },
    Item: {
      View: 'View',
    },
  },
  Plugin: {
    Name: 'Plugin',
    Page: {
      Title: 'Plugins',
      SubTitle: (count: number) => counted(count, 'plugin', 'plugins'),
      Search: 'Search Plugins',
      Create: 'Add Plugin',
      Find: 'Browse more plugins',
    },
    Item: {
      Info: (count: number) => counted(count, 'action', 'actions'),
      View: 'View',
      Edit: 'Edit',
      Delete: 'Delete',
      DeleteConfirm: 'Delete this plugin?',
    },
    Auth: {
      None: 'None',
      Basic: 'Basic',
      Bearer: 'Bearer',
      Custom: 'Custom',
      CustomHeader: 'Header or Parameter Name',
      Token: 'Token',
      Proxy: 'Use Proxy',
      ProxyDescription:
        'Send the calls through a proxy when the server blocks cross-origin requests',
      Location: 'Send Credential In',
      LocationHeader: 'Header',
      LocationQuery: 'Query',
      LocationBody: 'Body',
    },
    EditModal: {
      Title: (readonly: boolean): string => (readonly ? 'View Plugin' : 'Edit Plugin'),
      Download: 'Download',
      Auth: 'Authentication Type',
      Content: 'OpenAPI Schema',
      Load: 'Load from Address',
      Method: 'Method',
      Error: 'The OpenAPI schema could not be read',
    },
  },
  Mask: {
    Name: 'Mask',
    Page: {
      Title: 'Masks',
      SubTitle: (count: number) => counted(count, 'mask', 'masks'),
      Search: 'Search Masks',
      Create: 'Create',
    },
    Item: {
      Info: (count: number) => counted(count, 'prompt', 'prompts'),
      Chat: 'Chat',
      View: 'View',
      Edit: 'Edit',
      Delete: 'Delete',
      DeleteConfirm: 'Delete this mask?',
    },
    EditModal: {
      Title: (readonly: boolean): string => (readonly ? 'View Mask' : 'Edit Mask'),
      Download: 'Download',
      Clone: 'Clone',
    },
    Config: {
      Avatar: 'Bot Avatar',
      Name: 'Bot Name',
      Sync: {
        Title: 'Use Global Config',
        SubTitle: 'Use the global model settings in this chat',
        Confirm: 'Replace the custom config with the global config?',
      },
      HideContext: {
        Title: 'Hide Context Prompts',
        SubTitle: 'Do not show the context prompts in the chat',
      },
      Artifacts: {
        Title: 'Enable Artifacts',
        SubTitle: 'Allow HTML pages to be previewed and shared',
      },
      CodeFold: {
        Title: 'Enable CodeFold',
        SubTitle: 'Fold long code blocks, with a button to expand them',
      },
      Share: {
        Title: 'Share This Mask',
        SubTitle: 'Copy a link that starts a chat with this mask',
        Action: 'Copy Link',
      },
    },
  },
  NewChat: {
    Return: 'Return',
    Skip: 'Just Start',
    Title: 'Pick a Mask',
    SubTitle: 'Chat with the Soul behind the Mask',
    More: 'Find More',
    NotShow: 'Never Show Again',
    ConfirmNoShow: 'Confirm to disable? You can enable it in settings later.',
  },
  UI: {
    Confirm: 'Confirm',
    Cancel: 'Cancel',
    Close: 'Close',
    Create: 'Create',
    Edit: 'Edit',
    Delete: 'Delete',
    Save: 'Save',
    Config: 'Config',
    Sync: 'Sync',
    Export: 'Export',
    Import: 'Import',
    Loading: 'Loading…',
  },
  Exporter: {
    Description: {
      Title: 'Only messages after clearing the context will be displayed',
    },
    Model: 'Model',
    Messages: 'Messages',
    Topic: 'Topic',
    Time: 'Time',
  },
  KivoAPI: {
    Connect: {
      Title: 'Connect KivoAPI account',
      SubTitle: (siteName: string) =>
        `Click Connect to sign in to ${siteName} in your browser. No API key needed.`,
      Button: 'Connect',
      Connecting: 'Connecting…',
      Connected: (email: string) =>
        email ? `Connected: ${email}` : 'Connected to KivoAPI account',
      Reconnect: 'Reconnect',
      Refresh: 'Refresh balance',
      ReloadModels: 'Reload models',
      LoadingModels: 'Loading…',
      ModelsLoaded: (count: number) => `Loaded ${counted(count, 'model', 'models')}`,
      NoModels: 'No models found. Please check your connection.',
      BalanceUpdated: 'Balance updated',
      BalanceFailed: 'Could not update the balance. Try again later.',
      Expired: 'KivoAPI did not accept your sign-in. Reconnect your account to keep chatting.',
      OpenWeb: 'Browser opened — please sign in and grant access.',
      Success: (name: string) => `Connected successfully: ${name}`,
      Failed: (error: string) => `Connection failed: ${error}`,
      Needed: 'Please connect your KivoAPI account to start chatting',
    },
    Files: {
      Unsupported: (name: string) => `Unsupported file type: ${name}`,
      AttachedFiles: (count: number) => `Attached ${counted(count, 'file', 'files')}`,
      AttachedImages: (count: number) => `Attached ${counted(count, 'image', 'images')}`,
      OverQuota: (used: string, max: string) =>
        `Storage quota exceeded (${used} / ${max}). Delete old conversations or save files to your computer.`,
      UploadFailed: (error: string) => `Upload failed: ${error}`,
      Unreachable: 'KivoAPI could not be reached',
      SwitchedModel: (name: string) => `Switched to model ${name} to read the files`,
      Title: 'Stored files',
      Usage: (used: string, max: string, count: number) =>
        `Using ${used} / ${max} — ${counted(count, 'file', 'files')}.`,
      OverQuotaMark: ' ⚠ Quota exceeded.',
      Intro:
        'See, delete or save to your computer the files you attached that are kept on the server.',
      Open: 'Manage files',
      Refresh: 'Refresh',
      RefreshLabel: 'Refresh storage usage',
      ListFailed: 'Could not get the file list. Check your network connection.',
      SummaryUsing: 'Using ',
      SummaryOf: ' of a total quota of ',
      SummaryCount: (count: number) => ` · ${counted(count, 'file', 'files')}.`,
      Empty: 'No files on the server yet. Files you attach will show here.',
      OrphanGroup: 'Orphaned files (no topic)',
      TopicGroup: (id: string) => `Topic ${id}`,
      GroupInfo: (count: number, size: string) => `${counted(count, 'file', 'files')} · ${size}`,
      Selected: (count: number, size: string) =>
        `${counted(count, 'file', 'files')} selected — ${size}`,
      Delete: 'Delete on server',
      Save: 'Save to computer',
      Artifact: 'AI made',
      Deleted: (count: number) => `Deleted ${counted(count, 'file', 'files')} on the server.`,
      Saved: (count: number) =>
        `Saved ${counted(count, 'file', 'files')} to your computer. Delete them on the server to free up space.`,
    },
    OfficeFile: {
      Download: 'Download',
      Copy: 'Copy',
      Lines: (count: number) => counted(count, 'line', 'lines'),
      Expand: (count: number) => `Show more (${counted(count, 'more line', 'more lines')})`,
      Collapse: 'Show less',
    },
  },
  URLCommand: {
    Code: 'Detected access code from url, confirm to apply? ',
    Settings: 'Detected settings from url, confirm to apply?',
  },
  SdPanel: {
    Prompt: 'Prompt',
    NegativePrompt: 'Negative Prompt',
    PleaseInput: (name: string) => `Please input ${name}`,
    AspectRatio: 'Aspect Ratio',
    ImageStyle: 'Image Style',
    OutFormat: 'Output Format',
    AIModel: 'AI Model',
    ModelVersion: 'Model Version',
    Seed: 'Seed',
    SeedHint: '0 picks a random seed',
    Submit: 'Submit',
    ParamIsRequired: (name: string) => `${name} is required`,
    Styles: {
      D3Model: '3D Model',
      AnalogFilm: 'Analog Film',
      Anime: 'Anime',
      Cinematic: 'Cinematic',
      ComicBook: 'Comic Book',
      DigitalArt: 'Digital Art',
      Enhance: 'Enhance',
      FantasyArt: 'Fantasy Art',
      Isometric: 'Isometric',
      LineArt: 'Line Art',
      LowPoly: 'Low Poly',
      ModelingCompound: 'Modeling Compound',
      NeonPunk: 'Neon Punk',
      Origami: 'Origami',
      Photographic: 'Photographic',
      PixelArt: 'Pixel Art',
      TileTexture: 'Tile Texture',
    },
  },
  Sd: {
    SubTitle: (count: number) => counted(count, 'image', 'images'),
    Actions: {
      Params: 'See Params',
      Copy: 'Copy Prompt',
      Delete: 'Delete',
      Retry: 'Retry',
      ReturnHome: 'Return Home',
      History: 'History',
    },
    EmptyRecord: 'No images yet',
    Status: {
      Name: 'Status',
      Success: 'Success',
      Error: 'Error',
      Wait: 'Waiting',
      Running: 'Running',
    },
    Danger: {
      Delete: 'Confirm to delete?',
    },
    GenerateParams: 'Generate Params',
    Detail: 'Detail',
    Submitted: 'The task was added to the list',
  },
  DataSafety: {
    KeptAside:
      'Some stored data could not be read. It was kept aside unchanged, and the program started without it.',
    Unreadable:
      'Some stored data could not be read, so the program started without it. It is left untouched on disk.',
    ExportKept: 'Save the kept data',
    ExportAll: 'Export all data',
    Dismiss: 'Dismiss',
    Interrupted: 'This answer was cut off when the program closed.',
    PageRestarted:
      'The window stopped unexpectedly and was opened again. Your chats are as they were last saved.',
    RenderFailed: 'This message cannot be displayed.',
    Retry: 'Retry',
  },
};

export type LocaleType = typeof en;
export default en;
