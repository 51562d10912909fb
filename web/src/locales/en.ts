// The English text table: every text of the page, and the base that other languages
// override. Sections without entries are kept so that every language shares one shape.

const en = {
  WIP: {},
  Error: {
    Unauthorized: '\u{1F606} Click **Connect** on the left to start chatting \u{1F680}',
  },
  Auth: {},
  ChatItem: {
    ChatItemCount: (count: number) => `${count} messages`,
  },
  Chat: {
    SubTitle: (count: number) => `${count} messages`,
    InputPlaceholder: 'Type a message...',
    Send: 'Send',
    Thinking: 'Thinking…',
    ImageGen: {
      Generating: 'Generating image',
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
      PinToastContent: 'Pinned 1 messages to contextual prompts',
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
    },
    InputActions: {
      Stop: 'Stop',
      ToBottom: 'To Latest',
      Settings: 'Settings',
      UploadImage: 'Upload Images',
      UploadFile: 'Attach file',
    },
    Activity: {
      Searching: 'Searching the web…',
      SearchingTip: 'Searching the web',
      CreatingFile: 'Creating file…',
      CreatingFileTip: 'Creating file',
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
    EditMessage: {
      Title: 'Edit All Messages',
      Topic: {
        Title: 'Topic',
        SubTitle: 'Change the current topic',
      },
    },
    Config: {
      Reset: 'Reset to Default',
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
    },
    IncludeContext: {
      Title: 'Including Context',
    },
    Steps: {
      Select: 'Select',
      Preview: 'Preview',
    },
    Image: {
      Toast: 'Capturing Image...',
    },
    Artifacts: {
      Title: 'Share Artifacts',
    },
  },
  Select: {
    Search: 'Search',
    All: 'Select All',
    Latest: 'Select Latest',
    Clear: 'Clear',
  },
  Memory: {
    Title: 'Memory Prompt',
    EmptyContent: 'Nothing yet.',
    Send: 'Send Memory',
    ResetConfirm:
      'Resetting will clear the current conversation history and historical memory. Are you sure you want to reset?',
  },
  Home: {
    DeleteToast: 'Chat Deleted',
    Revert: 'Revert',
  },
  Settings: {
    Title: 'Settings',
    SubTitle: 'All Settings',
    Danger: {
      Reset: {
        Title: 'Reset All Settings',
        Action: 'Reset',
        Confirm: 'Confirm to reset all settings to default?',
      },
      Clear: {
        Title: 'Clear All Data',
        Action: 'Clear',
        Confirm: 'Confirm to clear all messages and settings?',
      },
    },
    Lang: {
      Name: 'Language',
    },
    SendKey: 'Send Key',
    Theme: 'Theme',
    FontSize: {
      Title: 'Font Size',
    },
    FontFamily: {
      Title: 'Chat Font Family',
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
    },
    SendPreviewBubble: {
      Title: 'Send Preview Bubble',
    },
    Mask: {
      Splash: {
        Title: 'Mask Splash Screen',
      },
      Builtin: {
        Title: 'Hide Builtin Masks',
      },
    },
    Prompt: {
      Disable: {
        Title: 'Disable auto-completion',
      },
      List: 'Prompt List',
      ListCount: (builtin: number, custom: number) => `${builtin} built-in, ${custom} user-defined`,
      Edit: 'Edit',
      Modal: {
        Title: 'Prompt List',
        Add: 'Add One',
        Search: 'Search Prompts',
      },
      EditModal: {
        Title: 'Edit Prompt',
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
        `${overview.chat} chats，${overview.message} messages，${overview.prompt} prompts，${overview.mask} masks`,
      Config: {
        Modal: {
          Title: 'Config Sync',
          Check: 'Check Connection',
        },
        UpStash: {
          UserNamePlaceholder: 'marlo-web',
        },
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
        Placeholder: 'Enter Code',
      },
      KivoAPI: {
        Endpoint: {
          Title: 'Endpoint Address',
          SubTitle: 'Example: ',
        },
      },
      CustomModel: {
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
    },
    Temperature: {
      Title: 'Temperature',
    },
    TopP: {
      Title: 'Top P',
    },
    MaxTokens: {
      Title: 'Max Tokens',
    },
    Effort: {
      Title: 'Reasoning Effort',
      SubTitle: 'KivoAPI: auto / none / low / medium / high / max',
    },
    PresencePenalty: {
      Title: 'Presence Penalty',
    },
    FrequencyPenalty: {
      Title: 'Frequency Penalty',
    },
    InjectSystemPrompts: {
      Title: 'Inject System Prompts',
    },
    InputTemplate: {
      Title: 'Input Template',
    },
    HistoryCount: {
      Title: 'Attached Messages Count',
    },
    CompressThreshold: {
      Title: 'History Compression Threshold',
    },
  },
  Store: {
    DefaultTopic: 'New Conversation',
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
    Toast: (count: number) => `With ${count} contextual prompts`,
    Edit: 'Current Chat Settings',
    Add: 'Add a Prompt',
    Clear: 'Context Cleared',
    Revert: 'Revert',
  },
  Mcp: {},
  FineTuned: {
    Sysmessage: 'You are an assistant that',
  },
  SearchChat: {},
  Plugin: {},
  Mask: {
    Config: {
      Sync: {
        Title: 'Use Global Config',
      },
      Artifacts: {
        Title: 'Enable Artifacts',
      },
      CodeFold: {
        Title: 'Enable CodeFold',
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
    ConfirmNoShow: 'Confirm to disable？You can enable it in settings later.',
  },
  UI: {
    Confirm: 'Confirm',
    Cancel: 'Cancel',
    Close: 'Close',
    Config: 'Config',
    Sync: 'Sync',
    Export: 'Export',
    Import: 'Import',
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
      ModelsLoaded: (count: number) => `Loaded ${count} models`,
      NoModels: 'No models found. Please check your connection.',
      BalanceUpdated: 'Balance updated',
      OpenWeb: 'Browser opened — please sign in and grant access.',
      Success: (name: string) => `Connected successfully: ${name}`,
      Failed: (error: string) => `Connection failed: ${error}`,
      Needed: 'Please connect your KivoAPI account to start chatting',
    },
  },
  URLCommand: {
    Code: 'Detected access code from url, confirm to apply? ',
  },
  SdPanel: {},
  Sd: {},
};

export type LocaleType = typeof en;
export default en;
