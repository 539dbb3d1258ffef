// Builds the document, the bridge bundle and the stylesheet with its fonts into one folder that
// the asset packer compiles into the app. CMake passes the folders through the environment.
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

const publicDir = process.env.QUILLMERE_PAGE_PUBLIC_DIR;

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: '/',
  publicDir: publicDir || false,
  logLevel: 'warn',
  clearScreen: false,
  build: {
    outDir: process.env.QUILLMERE_PAGE_OUT_DIR || fileURLToPath(new URL('../../build/page', import.meta.url)),
    emptyOutDir: true,
    // Every font and image stays a file of its own under a hashed name.
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    reportCompressedSize: false,
    rollupOptions: {
      output: {
        entryFileNames: 'assets/[name]-[hash].js',
        chunkFileNames: 'assets/[name]-[hash].js',
        assetFileNames: 'assets/[name]-[hash][extname]',
      },
    },
  },
});
