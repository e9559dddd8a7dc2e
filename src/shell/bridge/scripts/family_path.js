// Path family: the platform's path separator and list delimiter.
Object.defineProperty(window.__SHELL_INTERNALS__.plugins, 'path', { value: __TEMPLATE_path__ })
